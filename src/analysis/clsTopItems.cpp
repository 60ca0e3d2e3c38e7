/*
 * Runs the Top and Bottom Items command. It checks the settings and sorts the source rows by the
 * group keys and the value column onto a working sheet. It then walks the sorted copy, marks the
 * first Items numeric rows of each group, and copies the marked rows to OutputSheet. Each call
 * resets resultRows_, cancelled_ and error_, so the accessors describe the last run. A
 * host::HostError is caught to delete the working sheet and keep its message in Error().
 */
#include "analysis/clsTopItems.h"

#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/modPerUser.h"
#include "analysis/WorkingSheet.h"
#include "base/Compare.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsTopItems::clsTopItems() { Log("+clsTopItems"); }

clsTopItems::~clsTopItems() { Log("-clsTopItems"); }

bool clsTopItems::Run() {
  resultRows_ = 0;
  cancelled_ = false;
  error_.clear();
  // Any missing piece, or an Items outside 1..kMaxItems, refuses the run before the host is
  // touched.
  if (Source == nullptr || !Source->IsSheetOpen() || !OutputSheet || !OutputSheet->Exists() || ValueColumn < 1 ||
      Items < 1 || Items > kMaxItems) {
    error_ = "nothing to rank";
    return false;
  }
  Log("Begin: clsTopItems.Run");
  Ui& ui = CurrentUi();
  host::WorksheetPtr working;
  try {
    // The key list: the group columns ascending, then the value column.
    clsSortColumns keys;
    for (int i = 1; i <= Groups.nKeys(); ++i) keys.Add(Groups.ColumnNo(i), clsSortColumns::kAscending);
    keys.Add(ValueColumn, Top ? clsSortColumns::kDescending : clsSortColumns::kAscending);
    clsColumns columns;
    for (std::int32_t c = 1; c <= Source->nDataCols(); ++c) {
      if (keys.IsKey(c) == 0) columns.Add(c);
    }
    ui.StatusShow(Msg(1780, "Sorting"));
    const host::WorksheetPtr active = HostApp().ActiveSheet();
    working = AddUniqueSheet(*OutputSheet->Parent(), "Sorting " + Source->SheetName());
    if (!working) throw host::HostError("the working sheet could not be added");
    if (!Source->SortToSheet(*working, keys, columns)) throw host::HostError("the rows could not be sorted");
    clsWorksheetSchema sorted;
    if (!sorted.Init(working->Parent()->Name(), working->Name(), false, true)) {
      throw host::HostError("the sorted rows could not be read");
    }
    const std::int32_t last = sorted.LastRow();
    const int groups = Groups.nKeys();
    const std::int32_t valueCol = groups + 1;  // the keys lead the sorted copy
    const Block keyBlock = sorted.Values(1, 1, last, valueCol);

    // Indexed by sheet row, so entry 0 and entry 1 (the header) stay false.
    std::vector<bool> keep(static_cast<std::size_t>(last) + 1, false);
    const std::string status = Msg(1978, "Generating Output Sheet");
    const int every = modPerUser::StatusFrequency(last);
    std::int32_t counter = 0;
    // Row 1 is the header. The cancel check and the progress update run only on rows that are
    // multiples of `every`.
    for (std::int32_t r = 2; r <= last; ++r) {
      if (r % every == 0) {
        if (ui.StatusCancelRequested()) {
          cancelled_ = true;
          Log("clsTopItems.Run: cancelled by the user; the rows decided so far are kept");
          break;
        }
        ui.StatusShow(status, std::string(), static_cast<int>(100.0 * r / last));
      }
      // With no group columns this loop body never runs, so every row after row 2 stays in one
      // group spanning the whole sheet.
      bool sameGroup = r > 2;
      for (int k = 1; k <= groups && sameGroup; ++k) sameGroup = CompareValues(keyBlock(r, k), keyBlock(r - 1, k)) == 0;
      counter = sameGroup ? counter + 1 : 1;
      // Only numbers are ranked; a row without one takes no place among the N.
      if (!keyBlock(r, valueCol).IsNumber()) {
        // Undoing the increment keeps the count to the numeric rows. With Items 2 and values 9,
        // text, 7, 5 in one group, the counter reads 1, 1, 2, 3, so 9 and 7 are kept.
        --counter;
        continue;
      }
      if (counter <= Items) keep[static_cast<std::size_t>(r)] = true;
    }
    // After a cancel the rows not yet walked stay false, so only the rows decided so far are
    // copied.
    resultRows_ = sorted.Copy(keep, *OutputSheet, status);
    if (resultRows_ == 0) {
      // No row ranks: the result is the header alone.
      Block header = sorted.Values(1, 1, 1, sorted.ColumnCount());
      QuoteTexts(header);
      OutputSheet->SetValues(host::Area{1, 1, 1, header.Cols()}, header);
    }
    for (std::int32_t c = 1; c <= sorted.ColumnCount(); ++c) {
      OutputSheet->SetColumnWidth(c, c, working->ColumnWidth(c));
    }
    // The working sheet is removed on success here, and on failure in the catch.
    DeleteWorkingSheet(working, "clsTopItems");
    if (active && active->Exists()) active->Activate();
  } catch (const host::HostError& e) {
    DeleteWorkingSheet(working, "clsTopItems");
    error_ = e.what();
    Log({"*** Error: clsTopItems.Run: ", e.what()});
    return false;
  }
  Log("End: clsTopItems.Run");
  return true;
}

}  // namespace tf
