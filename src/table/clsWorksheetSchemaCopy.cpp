// Copies of the table: chosen columns, the whole table, and flagged rows.

#include <algorithm>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/host/Window.h"
#include "addin/host/Workbook.h"
#include "base/Address.h"
#include "base/Format.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

using host::Area;
using host::HostError;

namespace {

// A destination that holds nothing yet: its used range is the one empty cell A1.
bool IsBlankSheet(host::Worksheet& sheet) {
  const Area used = sheet.UsedArea();
  // Two or more used cells always count as data; only a single-cell used range is read, so a sheet
  // whose one entry sits in A1 is not blank.
  if (used.CellCount() > 1) return false;
  return sheet.GetValues(used)(1, 1).IsEmpty();
}

}  // namespace

// Packs every source column that is a sort key, a chosen column or both into consecutive
// destination columns in sheet order: with key column 3 and chosen columns 2 and 5, source columns
// 2, 3 and 5 land in destination columns 1, 2 and 3.
void clsWorksheetSchema::CopySheetColumns(host::Worksheet& destination, clsSortColumns& keys, clsColumns& columns) {
  host::Worksheet& sheet = Sheet();
  std::int32_t destCol = 1;
  for (std::int32_t c = 1; c <= columns_; ++c) {
    const int key = keys.IsKey(c);
    const std::int32_t entry = columns.IsColumn(c);
    if (key == 0 && entry == 0) continue;
    // Copies rows 1 to lastRow_, and at least the header row when the table has no data rows.
    sheet.CopyTo(Area{1, c, std::max(lastRow_, 1), c}, destination, 1, destCol);
    if (key != 0) keys.SetNewColumnNo(key, destCol);
    if (entry != 0) columns.SetNewColumnNo(entry, destCol);
    ++destCol;
  }
  // The new numbers are applied only after the loop, once every IsKey and IsColumn lookup by
  // source column number is done.
  keys.UpdateColumnNos();
  columns.UpdateColumnNos();
}

void clsWorksheetSchema::CopySheet(const host::WorksheetPtr& destination, bool append, bool arrange,
                                   bool deleteSource, bool autofit, std::optional<bool> freezePanes) {
  if (!destination) throw HostError("CopySheet: there is no destination sheet", HostError::kObjectRequired);
  host::Worksheet& sheet = Sheet();
  host::Worksheet& dest = *destination;
  // Appending leaves one blank row: a destination used in rows 1 to 10 gets the copy from row 12.
  const std::int32_t destRow = append ? dest.UsedArea().RowCount() + 2 : 1;
  const Area used = sheet.UsedArea();
  sheet.CopyTo(Area{1, 1, used.row2, used.col2}, dest, destRow, 1);
  // Without arrange nothing is activated, sized or frozen, and the source is kept even when
  // deleteSource is set.
  if (!arrange) return;

  host::Application& app = HostApp();
  dest.Activate();
  if (append) app.Goto(R1C1Address(destRow, 1));
  if (autofit) {
    const Area destUsed = dest.UsedArea();
    dest.AutoFitColumns(Area{1, 1, destUsed.row2, destUsed.col2});
  } else {
    for (std::int32_t c = 1; c <= columns_; ++c) dest.SetColumnWidth(c, c, sheet.ColumnWidth(c));
  }
  if (deleteSource) {
    const bool alerts = app.DisplayAlerts();
    // Alerts are off so the host's delete confirmation does not appear; a refused delete puts the
    // former setting back before rethrowing.
    app.SetDisplayAlerts(false);
    try {
      sheet.Delete();
    } catch (const HostError&) {
      app.SetDisplayAlerts(alerts);
      throw;
    }
    app.SetDisplayAlerts(true);
    sheet_.reset();
  }
  host::WorksheetPtr active = app.ActiveSheet();
  if (!active) return;
  active->SelectAreas({Area::Cell(2, 1)}, 2, 1);
  if (host::WindowPtr window = app.ActiveWindow()) {
    // With no freezePanes value the window's current freeze is toggled; with A2 selected, a freeze
    // keeps row 1 in view.
    window->SetFreezePanes(freezePanes ? *freezePanes : !window->FreezePanes());
  }
}

// rowFlags is indexed by sheet row, so entries 0 and 1 are ignored and rows past its end count as
// unflagged; the header row is always copied, and the count of data rows copied is returned.
std::int32_t clsWorksheetSchema::Copy(const std::vector<bool>& rowFlags, host::Worksheet& destination,
                                      const std::string& caption, bool showProgress) {
  Ui& ui = CurrentUi();
  if (showProgress) ui.StatusShow(caption, Msg(1764, "Please wait..."));
  try {
    Block table = ValuesEx(1, 1, std::max(lastRow_, 1), std::max(columns_, 1));
    std::int32_t n = 0;
    for (std::int32_t r = 2; r <= lastRow_; ++r) {
      if (static_cast<std::size_t>(r) < rowFlags.size() && rowFlags[static_cast<std::size_t>(r)]) ++n;
    }
    if (n == 0) {
      if (showProgress) {
        ui.StatusClose();
        ShowMessage(Msg(2720, "No rows copied."));
      }
      return 0;
    }
    const std::int32_t cols = table.Cols();
    // One header row plus the n flagged rows, as many columns as were read.
    Block out(n + 1, cols);
    std::int32_t o = 1;
    for (std::int32_t r = 1; r <= lastRow_; ++r) {
      if (r > 1 && !(static_cast<std::size_t>(r) < rowFlags.size() && rowFlags[static_cast<std::size_t>(r)])) continue;
      for (std::int32_t c = 1; c <= cols; ++c) out(o, c) = std::move(table(r, c));
      ++o;
    }
    QuoteTexts(out);
    // A filled destination gets the copy two rows below its last used row: used to row 10, it
    // starts at row 12.
    const std::int32_t destRow = IsBlankSheet(destination) ? 1 : destination.UsedArea().row2 + 2;
    destination.SetValues(Area{destRow, 1, destRow + n, cols}, out);
    for (std::int32_t c = 1; c <= cols; ++c) {
      if (iColTypes(c) != kColDate) continue;
      // The source column's own date format where it has one, so the copy looks the same.
      const std::string& own = sNumberFormat(c);
      const std::string format = !own.empty() && IsDateFormatCode(own) ? own : OutputDateFormat();
      destination.SetStyle(Area{destRow + 1, c, destRow + n, c}, host::StyleProperty::NumberFormat, Variant(format));
    }
    if (showProgress) ui.StatusClose();
    return n;
  } catch (...) {
    // Any exception closes the status form before it is passed on.
    if (showProgress) ui.StatusClose();
    throw;
  }
}

}  // namespace tf
