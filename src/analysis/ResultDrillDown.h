#pragma once
// Drill-down from a row of a result sheet to the source rows behind it. A result sheet names,
// in the description on its cell A1, what made it ("Tallyframe Duplicates", "Tallyframe
// Summarized Profile", "Tallyframe Top/Bottom Items Profile"), its source ("From book!sheet")
// and its grouping columns ("Duplicate Fields ...", "Group By ..."). The source rows of:
//   - a duplicates result row: the rows of its set of duplicates, found from the row's
//     "OriginalRow" by the source's own key values;
//   - a group summary row: the source rows with the group's key values;
//   - a top or bottom items row: the row named by its "OriginalRow".
// The source sheet is activated and those rows selected.
//
// As a listener of the host's events it drills down on a double-click below row 1: in the
// "OriginalRow" column of a result, or anywhere on a group row of a summary. It cancels the
// host's own action when it drilled down.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/ApplicationEvents.h"
#include "addin/host/Worksheet.h"

namespace tf {

class ResultDrillDown : public host::ApplicationEvents {
 public:
  static ResultDrillDown& Instance();

  // The source sheet and rows behind a row of a result sheet; false (with why in `error`) when
  // the sheet is no result of a kind that maps rows, the row is none of its rows, or the source
  // is not open.
  static bool SourceRows(const host::WorksheetPtr& result, std::int32_t row, host::WorksheetPtr& source,
                         std::vector<std::int32_t>& rows, std::string& error);
  // SourceRows, then the source sheet activated with those rows selected.
  static bool DrillDown(const host::WorksheetPtr& result, std::int32_t row);

  void SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;
};

}  // namespace tf
