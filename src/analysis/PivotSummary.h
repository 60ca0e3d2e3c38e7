#pragma once
// The pivot mode of the Summarize command: a host pivot table of one column (the data field,
// with one of eleven consolidation functions) by the group columns (row fields) and a pivot
// column (the column field), placed at A1 of the output sheet with the data caption
// "<function> of <column>" and the number format "#,##0.00". A date pivot column can be grouped
// first: a column "f<name>" then holds each row's date through a format code ("q" for the
// quarter, "yyyy", "mmm" ...) and becomes the pivot column. Groupings that give numbers
// (quarter, year, day, week) are written as numbers, so that they sort as numbers.

#include <cstdint>
#include <string>

#include "addin/host/PivotTable.h"
#include "addin/host/Worksheet.h"

namespace tf {

class clsSortColumns;
class clsWorksheetSchema;

class PivotSummary {
 public:
  static constexpr int kFunctions = 11;
  static constexpr int kDateGroupings = 8;
  // The functions in the order of the dialog's list: "Total", "Count", "Average", "Count
  // Numbers", "Maximum", "Minimum", "Product", "Standard Deviation", "Population Standard
  // Deviation", "Variance", "Population Variance" (localised), and their host constants.
  static std::string FunctionCaption(int index);
  static host::ConsolidationFunction Function(int index);
  // "As is" (no grouping), "Financial Quarter" ("q"), "Year" ("yyyy"), "Month" ("mmm"), "Day Of
  // Month" ("d"), "Day Of Week" ("ddd"), "Day Of Year" ("y"), "Week Of Year" ("ww").
  static std::string DateGroupingCaption(int index);
  static std::string DateGroupingCode(int index);

  explicit PivotSummary(clsWorksheetSchema& schema) : schema_(schema) {}

  // Writes the grouped dates of a date column into the column "f<name>" of the source sheet
  // (made at the end of the table, or filled again when it is there from an earlier run) and
  // returns its column; the schema is read again. Cells that hold no date keep their value.
  // 0 when the sheet refused the column.
  std::int32_t GroupDates(std::int32_t column, int grouping);

  // Makes the pivot table at A1 of the output sheet from the schema's table. False with the
  // host's reason in `error`.
  bool Build(const clsSortColumns& keys, std::int32_t dataColumn, std::int32_t pivotColumn, int function,
             bool grandTotals, host::Worksheet& output, std::string& error);
  const host::PivotTableInfo& Info() const { return info_; }

 private:
  clsWorksheetSchema& schema_;
  host::PivotTableInfo info_;
};

}  // namespace tf
