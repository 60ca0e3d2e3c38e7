#pragma once
// The summary engine of the Summarize command: one row per group of equal key values with the
// group's key values, the total of each total column, the number of rows and, on request, the
// selected statistics of each total column over the group; then a "Totals" row. Also the merge
// of two summaries keyed alike, for setting them side by side.
//
// Set Keys (schema columns, in key order), Columns (the total columns), Schema and OutputSheet,
// then call Summarize once. Output columns, with K keys and T total columns:
//   1..K        the keys' headers as written       the group's key values
//   K+1..K+T    the total columns' headers         the group's totals (error cells left out)
//   K+T+1       "Count"                            the group's row count
//   then per total column, per selected statistic  "<statistic>_<header>"
// The totals add cells the VB way (blanks nothing, numeric text and dates as numbers, text that
// is no number skipped); a total out of range is written as #NUM!, never as an infinite number.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "analysis/clsStats.h"
#include "base/Block.h"
#include "base/TypedColumn.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;

class clsSummarize {
 public:
  clsSummarize();
  ~clsSummarize();
  clsSummarize(const clsSummarize&) = delete;
  clsSummarize& operator=(const clsSummarize&) = delete;

  clsSortColumns Keys;
  clsColumns Columns;
  clsWorksheetSchema* Schema = nullptr;
  host::WorksheetPtr OutputSheet;
  // The statistics of the statistic columns; by default the stored selection of the Summarize
  // command (key "SelectedStats" + "Summary").
  StatsSelection Selection = clsStats::RestoreSelectedValues("Summary");

  // Summarises the schema's rows into the output sheet: from row 1 of a blank sheet, otherwise
  // from two rows below its used range. With sortFirst the rows are taken in the order the
  // host's sort by the keys would give them (the sheet itself is not sorted); without it the
  // rows are taken in sheet order (a key that comes back starts a group of its own). result
  // is false when nothing was written: no key or total column, the sheet closed, a host error.
  // A cancel request keeps the groups finished so far (Cancelled() then tells).
  void Summarize(bool sortFirst, bool addTotals, bool addStats, bool& result);

  bool Cancelled() const { return cancelled_; }
  // The block written: header, group rows and (with totals) the totals row.
  Block Output() const;
  // One cell of it (1-based), without making the block.
  Variant OutputCell(std::int32_t row, std::int32_t col) const;
  // Where it was written on the output sheet.
  host::Area OutputArea() const { return area_; }
  std::int32_t GroupRows() const { return groupRows_; }
  std::int32_t DataRows() const { return dataRows_; }
  // Gives each total column and its statistic columns the number format of its source column
  // (Summarize does so; call again after a formatting pass that set other formats).
  void ApplyNumberFormats() const;

  // ---- Two summaries side by side -----------------------------------------------------------
  // The key values of group row `row` (1 = the first group) of the summary.
  KeyValues LoadSummedKey(std::int32_t row) const;
  // Resizes the merged block, keeping what it holds.
  void RedimMergedCells(std::int32_t rows, std::int32_t cols);
  // Merges this summary with another of the same number of keys: a header row, then one row per
  // key found in either, in ascending key order: the key values, this summary's totals and
  // count, the other's totals and count; a side without the key has empty cells there. The
  // statistic columns are not carried. Returns the merged block (also MergedCells()).
  const Block& Merge(const clsSummarize& other);
  const Block& MergedCells() const { return merged_; }

 private:
  // The key columns' and then the total columns' data rows, and the order in which to walk
  // them (0-based data rows).
  void ReadRows(bool sortFirst, std::vector<TypedColumn>& columns, std::vector<std::int32_t>& order,
                std::vector<std::string>& headers);
  int T() const { return Columns.Count(); }

  std::vector<TypedColumn> output_;  // the result's columns (header in cell 0)
  Block merged_;
  host::Area area_;
  std::int32_t groupRows_ = 0;
  std::int32_t dataRows_ = 0;
  std::vector<std::string> formats_;  // per total column
  int statsPerColumn_ = 0;
  bool cancelled_ = false;
};

}  // namespace tf
