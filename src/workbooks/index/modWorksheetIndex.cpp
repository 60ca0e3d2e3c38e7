/*
 * Builds the Index sheet in three stages. First the active workbook's sheets are measured into an
 * in-memory Block through one reused clsAuditSheet. Then the block is written at once, with the
 * link cells set as formulas afterwards. Last, the summary, the properties, the formatting and the
 * comment list are laid out relative to the last table row. A Restore guard turns screen updating
 * back on and closes the status form on every return. A host error while measuring skips that
 * sheet; from the write on, any host error ends the command with a message.
 */
#include "workbooks/index/modWorksheetIndex.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "addin/MenuEvents.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"
#include "workbooks/index/clsAuditSheet.h"

namespace tf {

namespace {
constexpr const char* kCountFormat = "#,##0";
constexpr std::int32_t kAlignGeneral = 1;
// Host alignment constants, passed unchanged to SetStyle for the comment cells.
constexpr std::int32_t kAlignTop = -4160;

// Restores screen updating and closes the status form however the command ends.
struct Restore {
  // The guard is built right after screen updating is turned off, so every later return, and any
  // exception, runs the destructor. Its own host error is swallowed because it may run during
  // unwinding.
  host::Application& app;
  ~Restore() {
    try {
      app.SetScreenUpdating(true);
    } catch (const host::HostError&) {
    }
    CurrentUi().StatusClose();
  }
};

// Compares without regard to ASCII case; it is used to skip the index sheet itself whatever the
// case of its name.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A column range of data rows, "C2:C14".
std::string ColumnRange(std::int32_t col, std::int32_t row1, std::int32_t row2) {
  return CellAddress(row1, col) + ":" + CellAddress(row2, col);
}

void SetText(host::Worksheet& sheet, std::int32_t row, std::int32_t col, const std::string& text) {
  sheet.SetValue(host::Area{row, col, row, col}, CellInput(Variant(text)));
}

// Gives zero for an empty path or for any filesystem error, so the Size line is always written.
std::uintmax_t FileSize(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = path.empty() ? 0 : std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// Workbook properties (built-in) and custom properties, "name=value" for those with a value.
void WriteProperties(host::Worksheet& index, host::Workbook& book, std::int32_t column) {
  // A workbook whose built-in properties cannot be read gets no built-in block; custom properties
  // are tried on their own.
  std::vector<host::DocumentProperty> builtin;
  try {
    builtin = book.BuiltinDocumentProperties();
  } catch (const host::HostError&) {
  }
  if (!builtin.empty()) {
    // Both lists start at row 1: built-in properties in column, custom ones in the next column.
    std::int32_t row = 1;
    SetText(index, row++, column, "WorkbookProperties");
    SetText(index, row++, column, Msg(2628, "Name=") + book.Name());
    SetText(index, row++, column, Msg(2629, "Path=") + book.Path());
    SetText(index, row++, column,
            Msg(2630, "Size=") + Format(Variant(static_cast<double>(FileSize(book.FullName()))), kCountFormat) +
                Msg(2631, "bytes"));
    for (const host::DocumentProperty& p : builtin) {
      if (p.value.IsEmpty()) continue;
      const std::string value = DisplayText(p.value);
      if (value.empty()) continue;
      SetText(index, row++, column, p.name + "=" + value);
    }
  }
  std::vector<host::DocumentProperty> custom;
  try {
    custom = book.CustomDocumentProperties();
  } catch (const host::HostError&) {
  }
  if (!custom.empty()) {
    std::int32_t row = 1;
    SetText(index, row++, column + 1, Msg(2632, "CustomProperties"));
    for (const host::DocumentProperty& p : custom) {
      const std::string value = p.value.IsEmpty() ? std::string() : DisplayText(p.value);
      if (!value.empty()) SetText(index, row++, column + 1, p.name + "=" + value);
    }
  }
}
}  // namespace

bool WorksheetIndex(const std::string& workbookName) {
  Log({"Begin: WorksheetIndex(", workbookName, ")"});
  host::Application& app = HostApp();
  host::WorkbookPtr active = app.ActiveWorkbook();
  if (!active) {
    ShowMessage(Msg(2565, "There are no worksheets open"));
    return false;
  }
  // A name that is not found falls back to the active workbook. The sheets listed still come from
  // active, so the index can land in a different open workbook.
  host::WorkbookPtr book = workbookName.empty() ? active : app.FindWorkbook(workbookName);
  if (!book) book = active;
  app.SetScreenUpdating(false);
  Restore restore{app};
  Ui& ui = CurrentUi();

  // 2. The index sheet: reused, or created under a unique name.
  const std::string indexName = Msg(2727, "Index");
  host::WorksheetPtr index;
  try {
    index = book->FindWorksheet(indexName);
    if (index) {
      index->Delete(host::Area{1, 1, kMaxRows, kMaxCols}, host::Shift::Up);
      index->Activate();
    }
  } catch (const host::HostError& e) {
    Log({"WorksheetIndex: preparing ", indexName, ": ", e.what()});
  }
  // Reached when no sheet of that name exists or when the lookup threw.
  if (!index) index = AddUniqueSheet(*book, indexName, 30);
  if (!index) {
    Log("End: WorksheetIndex (no index sheet)");
    return false;
  }

  // 3-4. The table, one row per sheet.
  clsAuditSheet audit;
  const int columns = audit.ColumnCount();
  const std::vector<host::Workbook::SheetEntry> sheets = active->Sheets();
  const auto n = static_cast<std::int32_t>(sheets.size());
  // At least two rows, so an empty workbook still has room for the header. Two spare columns are
  // allocated, but only columns are copied out.
  Block table(std::max<std::int32_t>(n, 1) + 1, columns + 2);
  audit.ItemsHeaders(table, 1, 1);
  std::vector<std::int32_t> linkRows;
  std::vector<std::string> comments;
  std::int32_t last = 1;
  bool cancelled = false;
  for (std::int32_t i = 1; i <= n && !cancelled; ++i) {
    const host::Workbook::SheetEntry& s = sheets[static_cast<std::size_t>(i - 1)];
    ui.StatusShow(Msg(2627, "Indexing ") + s.name,
                  std::to_string(i) + Msg(2079, " of ") + std::to_string(n) + " " + Msg(2569, "Items Processed."),
                  std::min(100, static_cast<int>(Int(static_cast<double>(i) / n * 100.0))));
    try {
      if (s.typeName == "Worksheet" && s.worksheet) {
        // The index sheet itself is not listed and gets no row.
        if (EqualsNoCase(s.name, index->Name())) continue;
        ++last;
        // A cancelled sheet is still written with the counts gathered so far, and then the loop
        // stops.
        cancelled = !audit.MeasureSheet(*s.worksheet, true);
        audit.ItemsValues(table, last, 1);
        linkRows.push_back(last);
        for (const std::string& c : audit.CommentEntries()) comments.push_back(c);
      } else if (s.typeName == "Chart") {
        ++last;
        table(last, 1) = Variant(s.name);
        table(last, 2) = Variant("Chart");
      } else {
        ++last;
        table(last, 1) = Variant(s.name);
        table(last, 2) = Variant(s.typeName);
      }
    } catch (const host::HostError& e) {
      Log({"WorksheetIndex: measuring ", s.name, ": ", e.what()});
    }
    if (ui.StatusCancelRequested()) cancelled = true;
  }
  if (cancelled) Log("WorksheetIndex: cancelled by the user; the sheets measured so far are listed");

  // 5. Host errors count from here on.
  ui.StatusShow(Msg(2627, "Indexing "));
  try {
    // Only the filled rows and the index's columns are copied. last is 1 when nothing was listed,
    // which gives a header-only table.
    Block out(last, columns);
    for (std::int32_t r = 1; r <= last; ++r) {
      for (std::int32_t c = 1; c <= columns; ++c) out(r, c) = table(r, c);
    }
    // The links are formulas; everything else is written as the value it is.
    for (std::int32_t r : linkRows) out(r, 1) = Variant();
    QuoteTexts(out);
    index->SetValues(host::Area{1, 1, last, columns}, out);
    // Each link is set as a formula after the block write, into the cell the block left empty.
    for (std::int32_t r : linkRows) index->SetFormula(host::Area{r, 1, r, 1}, table(r, 1).Text());

    // 6. The summary block, as values.
    if (audit.ExtraStats()) {
      static const std::pair<int, const char*> kLabels[4] = {
          {2165, "Total"}, {2166, "Average"}, {2167, "Max"}, {2168, "Min"}};
      for (int k = 0; k < 4; ++k) SetText(*index, last + 2 + k, 2, Msg(kLabels[k].first, kLabels[k].second));
      // With five sheets listed, last is 6: each count column sums C2:C6 in row 8, averages it in
      // row 9, takes the max in 10 and the min in 11, and row 7 stays blank.
      for (std::int32_t c = 3; c <= columns; ++c) {
        const std::string range = ColumnRange(c, 2, last);
        index->SetFormula(host::Area{last + 2, c, last + 2, c}, "=SUM(" + range + ")");
        index->SetFormula(host::Area{last + 3, c, last + 3, c}, "=INT(AVERAGE(" + range + "))");
        index->SetFormula(host::Area{last + 4, c, last + 4, c}, "=MAX(" + range + ")");
        index->SetFormula(host::Area{last + 5, c, last + 5, c}, "=MIN(" + range + ")");
        index->SetStyle(host::Area{1, c, last + 5, c}, host::StyleProperty::NumberFormat, Variant(kCountFormat));
      }
      const host::Area block{last + 2, 3, last + 5, columns};
      // Written formulas are calculated as they are written; only a host in manual calculation
      // needs the (whole-workbook) recalculation before their values are read.
      if (app.CalculationMode() != host::Calculation::Automatic) app.Calculate();
      // Reading the calculated block back and writing it as values replaces the four formula rows
      // with fixed numbers.
      index->SetValues(block, index->GetValues(block));
      try {
        index->SetStyle(host::Area{last + 2, 2, last + 5, columns}, host::StyleProperty::FontBold, Variant(true));
      } catch (const host::HostError&) {
      }
    }
    // 7-8. Properties beside the table.
    WriteProperties(*index, *book, columns + 1);
    // 9.
    index->AutoFitColumns(host::Area{1, 1, kMaxRows, columns + 2});
    // 10. Formatted as a result table; the counts keep their thousands separators.
    clsWorksheetSchema schema;
    if (schema.Init(book->Name(), index->Name(), false, true)) {
      schema.FormatSheet(1, 1, true);
      // The count format is set again after FormatSheet, and only when at least one sheet row
      // exists.
      if (last >= 2) {
        index->SetStyle(host::Area{2, 3, last, columns}, host::StyleProperty::NumberFormat, Variant(kCountFormat));
      }
    }
    // 11. The comments, each with a link to its cell.
    if (audit.ExtraStats()) {
      // Comments start at last + 7, leaving one blank row below the summary's last row (last + 5).
      const std::int32_t head = last + 7;
      SetText(*index, head, 1, "Comments");
      index->SetStyle(host::Area{head, 1, head, 1}, host::StyleProperty::FontBold, Variant(true));
      std::int32_t row = head;
      for (const std::string& entry : comments) {
        ++row;
        const std::size_t lf = entry.find('\n');
        // The part before the first line feed becomes the link formula. An entry without a line
        // feed is written whole as the formula, with an empty text.
        index->SetFormula(host::Area{row, 1, row, 1}, entry.substr(0, lf));
        SetText(*index, row, 2, lf == std::string::npos ? std::string() : entry.substr(lf + 1));
        const host::Area cells{row, 1, row, 2};
        index->SetStyle(cells, host::StyleProperty::HorizontalAlignment, Variant(kAlignGeneral));
        index->SetStyle(cells, host::StyleProperty::VerticalAlignment, Variant(kAlignTop));
        // Each row is fitted on its own so that multi-line comment texts show in full.
        index->AutoFitRows(host::Area{row, 1, row, kMaxCols});
      }
      if (!comments.empty()) index->AutoFitColumns(host::Area{1, 1, kMaxRows, 2});
    }
  } catch (const host::HostError& e) {
    Log({"*** Error: WorksheetIndex ", e.what()});
    ShowMessage(Msg(1441, "The worksheet index could not be written: ") + e.what());
    // A failed write is reported and returns false; cells written before the failure stay on the
    // sheet.
    return false;
  }
  // 12.
  try {
    // Errors here are ignored because the index is already written.
    index->Activate();
    if (MenuEvents* menus = TheMenuEvents()) menus->SetCurrentSheet(app.ActiveSheet());
  } catch (const host::HostError&) {
  }
  Log("End: WorksheetIndex");
  return true;
}

}  // namespace tf
