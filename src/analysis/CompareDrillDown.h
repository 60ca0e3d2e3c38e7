#pragma once
// Drill-down from a row of a Compare Sheets result to the rows behind its key on either
// sheet. The result names its sheets and group columns in the description on A1 ("From
// book!sheet", "With book!sheet", "Group By ...", "Group By 2 ..."); the key is the row's first
// cells. A double-click on a sheet 2 column (its totals, its row count) goes to sheet 2, on
// any other cell to sheet 1; a key found on one side only goes to that side.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/ApplicationEvents.h"
#include "addin/host/Worksheet.h"

namespace tf {

class CompareDrillDown : public host::ApplicationEvents {
 public:
  static CompareDrillDown& Instance();

  // The side (1 or 2) a column of the result stands for; 0 when the sheet is no comparison.
  static int SideOfColumn(const host::WorksheetPtr& result, std::int32_t col);
  // The source sheet of that side and its rows with the key of the result row; false with why
  // in `error`.
  static bool SourceRows(const host::WorksheetPtr& result, std::int32_t row, int side, host::WorksheetPtr& source,
                         std::vector<std::int32_t>& rows, std::string& error);
  // SourceRows, then the source sheet activated with the rows selected.
  static bool DrillDown(const host::WorksheetPtr& result, std::int32_t row, int side);

  void SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;
};

}  // namespace tf
