/*
 * Maps the dialog's list indexes to function and date-grouping entries through two fixed tables,
 * and writes the pivot table into the output sheet through the host. GroupDates writes a derived
 * column into the source sheet and reads the schema again, so the column it returns can be passed
 * to Build as the pivot column. Build turns the schema's table and the chosen keys into one host
 * spec, and keeps the host's description of the new table for Info.
 */
#include "analysis/PivotSummary.h"

#include <array>
#include <optional>

#include "addin/TraceLog.h"
#include "addin/host/HostError.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "resources/Messages.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// One row per function: the message number and fallback caption give the localised caption, and
// the constant is what the host consolidates with.
struct FunctionEntry {
  int message;
  const char* caption;
  host::ConsolidationFunction constant;
};

// Array position equals the dialog's list index, so entries must keep the dialog's order.
constexpr std::array<FunctionEntry, PivotSummary::kFunctions> kFunctionTable{{
    {2165, "Total", host::ConsolidationFunction::Sum},
    {1926, "Count", host::ConsolidationFunction::Count},
    {2166, "Average", host::ConsolidationFunction::Average},
    {1610, "Count Numbers", host::ConsolidationFunction::CountNums},
    {1611, "Maximum", host::ConsolidationFunction::Max},
    {1612, "Minimum", host::ConsolidationFunction::Min},
    {1613, "Product", host::ConsolidationFunction::Product},
    {1614, "Standard Deviation", host::ConsolidationFunction::StdDev},
    {1615, "Population Standard Deviation", host::ConsolidationFunction::StdDevP},
    {1616, "Variance", host::ConsolidationFunction::Var},
    {1617, "Population Variance", host::ConsolidationFunction::VarP},
}};

struct GroupingEntry {
  int message;
  const char* caption;
  const char* code;
};

// "As is" has an empty code, which makes GroupDates hand back the source column untouched.
constexpr std::array<GroupingEntry, PivotSummary::kDateGroupings> kGroupingTable{{
    {1620, "As is", ""},
    {1621, "Financial Quarter", "q"},
    {1622, "Year", "yyyy"},
    {1623, "Month", "mmm"},
    {1624, "Day Of Month", "d"},
    {1625, "Day Of Week", "ddd"},
    {1626, "Day Of Year", "y"},
    {1627, "Week Of Year", "ww"},
}};

}  // namespace

std::string PivotSummary::FunctionCaption(int index) {
  if (index < 0 || index >= kFunctions) return std::string();
  const FunctionEntry& e = kFunctionTable[static_cast<std::size_t>(index)];
  return Msg(e.message, e.caption);
}

host::ConsolidationFunction PivotSummary::Function(int index) {
  // An index out of range gives Sum rather than failing, while its caption is empty.
  if (index < 0 || index >= kFunctions) return host::ConsolidationFunction::Sum;
  return kFunctionTable[static_cast<std::size_t>(index)].constant;
}

std::string PivotSummary::DateGroupingCaption(int index) {
  if (index < 0 || index >= kDateGroupings) return std::string();
  const GroupingEntry& e = kGroupingTable[static_cast<std::size_t>(index)];
  return Msg(e.message, e.caption);
}

std::string PivotSummary::DateGroupingCode(int index) {
  if (index < 0 || index >= kDateGroupings) return std::string();
  return kGroupingTable[static_cast<std::size_t>(index)].code;
}

std::int32_t PivotSummary::GroupDates(std::int32_t column, int grouping) {
  const std::string code = DateGroupingCode(grouping);
  // "As is" and out-of-range groupings both arrive here with an empty code.
  if (code.empty()) return column;
  std::string caption = "f";
  caption += schema_.ColumnName(column);
  const std::int32_t last = schema_.LastRow();
  // The block starts at the header row, so row 1 gets the new caption and the whole block is
  // written back from row 1 to last.
  Block values = schema_.ColumnValues(column, 1, last);
  values(1, 1) = Variant(caption);
  for (std::int32_t r = 2; r <= values.Rows(); ++r) {
    const Variant serial = schema_.NormalizeValue(column, values(r, 1));
    // Cells whose normalised value is not a number keep their original value in the block.
    if (!serial.IsNumber()) continue;
    // Quarters, years, days and weeks are numbers, so that they sort as numbers (2 before 10);
    // month and weekday names stay texts.
    const std::string text = Format(Variant::Date(serial.Number()), code);
    // With code "q" a date gives the text "3", which parses to the number 3; with "mmm" the text
    // does not parse and stays text.
    const std::optional<double> number = ParseNumber(text);
    values(r, 1) = number ? Variant(*number) : Variant(text);
  }
  try {
    // A column of that name from an earlier run is filled again rather than repeated.
    std::int32_t target = schema_.ColumnNumber(caption);
    // An existing column is reused only when it is a data column other than the grouped one;
    // otherwise a new column is made.
    if (target != 0 && target != column && target <= schema_.nDataCols()) {
      schema_.SetColumnValues(target, values, 1, last);
      // After writing into an existing column the schema is read again so later lookups see the
      // new values.
      schema_.Init(schema_.WorkbookName(), schema_.SheetName(), false, true);
    } else {
      target = schema_.CreateColumn(caption, -1, std::string(), values);
    }
    // A column whose header came out different from the caption counts as refused and gives 0.
    return schema_.ColumnName(target) == caption ? target : 0;
  } catch (const host::HostError& e) {
    Log({"*** Error: PivotSummary.GroupDates: ", e.what()});
    return 0;
  }
}

bool PivotSummary::Build(const clsSortColumns& keys, std::int32_t dataColumn, std::int32_t pivotColumn, int function,
                         bool grandTotals, host::Worksheet& output, std::string& error) {
  host::PivotTableSpec spec;
  // The area runs from A1 to the last row and column, kept at least two rows and one column, so a
  // table with only a header still gives a valid area.
  spec.source = host::Area{1, 1, std::max(schema_.LastRow(), 2), std::max(schema_.ColumnCount(), 1)};
  // Key numbers are 1-based; each key becomes a row field in key order.
  for (int i = 1; i <= keys.nKeys(); ++i) spec.rowFields.push_back(keys.ColumnNo(i));
  spec.columnField = pivotColumn;
  spec.dataField = dataColumn;
  spec.function = Function(function);
  // For index 2 the caption reads "Average of " followed by the column's name as
  // ColumnName(dataColumn, true) returns it.
  spec.dataCaption = FunctionCaption(function) + Msg(2079, " of ") + schema_.ColumnName(dataColumn, true);
  spec.numberFormat = "#,##0.00";
  // One flag sets both the row and the column grand totals.
  spec.rowGrand = grandTotals;
  spec.columnGrand = grandTotals;
  try {
    // info_ changes only on success; after a failure it still holds the previous table's
    // description.
    info_ = output.AddPivotTable(*schema_.Worksheet(), spec, 1, 1);
    return true;
  } catch (const host::HostError& e) {
    error = e.what();
    Log({"*** Error: PivotSummary.Build: ", e.what()});
    return false;
  }
}

}  // namespace tf
