#pragma once
// The cross-tab of a pivot table, computed from the values of its source block. Items of a
// field are the field's distinct values, as the host groups them: numbers and dates by value,
// texts without regard to case (the first spelling met is shown), and empty cells as the item
// "(blank)". Items are sorted as the host sorts them: numbers and dates, then texts (the month
// and weekday names of the host's custom lists in calendar order, before other texts), then
// booleans, error values and "(blank)".
//
// Layout, with R row fields (at least one label column):
//   row 1   the data caption; above the first column item, the column field's name
//   row 2   the row fields' names; the column items (or the data caption without a column
//           field); "Grand Total" when the rows have grand totals
//   rows    one per combination of row items that occurs, each item written in full, then the
//           aggregate of each column item and the row's grand total
//   last    "Grand Total" and the aggregate of each column, when the columns have grand totals
// A cell whose combination has no source row is empty.

#include <cstdint>
#include <string>

#include "addin/host/PivotTable.h"
#include "base/Block.h"

namespace tf::embedded {

struct PivotLayout {
  Block values;
  // Within `values`: the data cells, grand totals included (1-based, inclusive).
  std::int32_t dataRow1 = 0, dataCol1 = 0, dataRow2 = 0, dataCol2 = 0;
  std::int32_t labelColumns = 0;    // columns before the data cells
  std::int32_t grandTotalRow = 0;   // 0 when none
  std::int32_t grandTotalCol = 0;
};

class PivotBuilder {
 public:
  // The caption the host gives a data field by default: "Sum of Amount", "Count of Amount" ...
  static std::string DefaultCaption(host::ConsolidationFunction function, const std::string& field);
  // Computes the table; throws host::HostError for a field outside the block or a block
  // without a header row. `source` is the source block's values, header row first.
  static PivotLayout Build(const Block& source, const host::PivotTableSpec& spec);
};

}  // namespace tf::embedded
