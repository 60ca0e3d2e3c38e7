#pragma once
// Pivot tables of the host as plain data: what a pivot table is made of (its source block, row
// fields, one column field, one data field with a consolidation function) and what the host
// reports of one it holds. The host computes the cross-tab when the table is added and keeps
// it on the sheet as values; nothing refreshes it afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Area.h"

namespace tf::host {

// The consolidation functions of a data field, with the host's numbers (xlSum ...).
enum class ConsolidationFunction : std::int32_t {
  Sum = -4157,
  Count = -4112,      // every non-empty value
  Average = -4106,
  CountNums = -4113,  // numbers (and dates) only
  Max = -4136,
  Min = -4139,
  Product = -4149,
  StdDev = -4155,     // of a sample
  StdDevP = -4156,    // of a population
  Var = -4164,
  VarP = -4165,
};

struct PivotTableSpec {
  std::string name;  // unique on the sheet; empty: "PivotTable<n>"
  // The source block on the source sheet, its first row holding the field names.
  Area source;
  // Fields are columns of the source block, 1-based. Row fields, outermost first.
  std::vector<std::int32_t> rowFields;
  std::int32_t columnField = 0;  // 0: none
  std::int32_t dataField = 0;
  ConsolidationFunction function = ConsolidationFunction::Sum;
  std::string dataCaption;   // empty: "Sum of <field>"
  std::string numberFormat;  // of the data cells; empty: the general format
  bool rowGrand = true;      // a "Grand Total" column at the right of each row
  bool columnGrand = true;   // a "Grand Total" row below the items
};

struct PivotTableInfo {
  std::string name;
  std::string sourceSheet;
  Area source;
  Area area;      // the whole table on its sheet
  Area dataArea;  // the data cells, grand totals included
};

}  // namespace tf::host
