#pragma once
// The sort a double-click on a header cell starts: the sheet's used range sorted by that
// column, the first row kept as the header, case not significant. A second double-click
// reverses the order: a column already ascending from row 2 to the last used row is sorted
// descending, any other ascending.

#include <cstdint>
#include <string>

#include "addin/host/Worksheet.h"

namespace tf {

enum class HeaderSortResult { Sorted, TooFewRows, Refused };

// Sorts the used range of the sheet by the column. A used range of fewer than 3 rows is left
// as it is (TooFewRows). When the host refuses, nothing is changed and `message` holds what
// to tell the user: for merged cells the advice to unmerge them, with the host's text.
// `descending` tells which way it sorted.
HeaderSortResult SortByHeaderColumn(host::Worksheet& sheet, std::int32_t col, bool& descending, std::string& message);

// True when the column's values from row 2 to the last used row are in ascending order
// (each no greater than the next, by the commands' value comparison).
bool ColumnAscending(const host::Worksheet& sheet, std::int32_t col);

}  // namespace tf
