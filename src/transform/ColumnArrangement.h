#pragma once
// Arrange Columns: the columns of a table put in a new order, hidden, shown or deleted. The
// arrangement is plain data over the columns' positions, built from lists of column names
// (as the dialog's text boxes and macros hold them), then carried out on the sheet with the
// host's own column moves, so formulas anywhere in the workbook follow their cells and widths
// and formats go with their columns. Nothing else on the sheet changes.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"

namespace tf {

struct ColumnArrangement {
  std::vector<std::int32_t> order;   // the kept columns (positions before) in their new order
  std::vector<std::int32_t> hide;    // positions before
  std::vector<std::int32_t> show;
  std::vector<std::int32_t> remove;  // deleted
  bool Changes() const;
};

// Builds the arrangement of the columns named `names` (positions 1..n) from comma-separated
// lists: the order (listed columns first in that order, the others after them as they were),
// the columns to hide, to show and to delete. A name matches a column's header as written or
// without blanks, in any case. Empty on success, else what is wrong (with the valid names).
std::string PlanArrangement(const std::vector<std::string>& names, const std::string& order, const std::string& hide,
                            const std::string& show, const std::string& remove, ColumnArrangement& out);

// Carries the arrangement out on the sheet: moves, then deletions (entire columns), then
// hiding and showing. A move the host refuses undoes the moves made and throws HostError,
// leaving the sheet as it was.
void ApplyArrangement(host::Worksheet& sheet, const ColumnArrangement& arrangement, std::int32_t columns);

}  // namespace tf
