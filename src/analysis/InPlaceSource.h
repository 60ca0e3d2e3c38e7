#pragma once
// A database table standing behind the active sheet. When a command runs "in place" the sheet
// it sees holds only the table's header and its first rows (so the dialog lists the table's
// columns with their kinds, and checks them as on any sheet); the figures come from the source,
// which runs the work as SQL on the server. The commands that can run so ask
// CurrentInPlaceSource() and, when there is one, take their figures from it instead of from
// the sheet's rows; they write the same result sheet either way.
//
// Columns are named by their position in the sheet, which is their position in the table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "base/Variant.h"

namespace tf {

class clsStats;

// One group of a grouped total: its key values, the total of each total column (Empty when the
// group has no number there) and its row count.
struct InPlaceGroup {
  std::vector<Variant> keys;
  std::vector<Variant> totals;
  std::int64_t rows = 0;
};

// One stratum of a stratification: its rows, and the numbers of the total column in it (their
// sum, count, sum of squares and extremes; its rows without a value apart).
struct InPlaceStratum {
  std::int64_t rows = 0;
  double total = 0;
  std::int64_t blanks = 0;
  std::int64_t numbers = 0;
  double squares = 0;
  std::optional<double> low;
  std::optional<double> high;
};

// One group of an aging: its key values and, per bucket (0 .. 6 the day intervals, 7 older than
// the last, 8 no date), its rows, the sum of the total column, the sum of its positive amounts
// and the sum of the absolute values of its negative amounts.
struct InPlaceAgingBucket {
  std::int64_t rows = 0;
  double sum = 0.0;
  double positive = 0.0;
  double negative = 0.0;
};
struct InPlaceAgingGroup {
  std::vector<Variant> keys;
  std::array<InPlaceAgingBucket, 9> buckets{};
};

class InPlaceSource {
 public:
  virtual ~InPlaceSource();

  // "Source: <data source>; <table>" for the result's description: never a password.
  virtual std::string SourceLine() const = 0;
  // The table's row count; -1 when the source could not tell (LastError says why).
  virtual std::int64_t RowCount() = 0;
  // The 27 statistics of one numeric column, with the sheet's rules (blanks and values that
  // are not numbers counted apart; mean and variances over every row). False on a failure or
  // a cancel (LastError, Cancelled).
  virtual bool ColumnStats(std::int32_t column, clsStats& stats) = 0;
  // Told the columns ColumnStats will be asked for, so that a source can read them all in one
  // pass; false on a failure (LastError).
  virtual bool PrepareColumns(const std::vector<std::int32_t>& columns) { return true; }
  // The groups of the key columns with their totals and counts, in no particular order.
  virtual bool GroupTotals(const std::vector<std::int32_t>& keys, const std::vector<std::int32_t>& totals,
                           std::vector<InPlaceGroup>& groups) = 0;
  // Puts on `sheet` (the stand-in sheet) the table's header and, in place of its first rows,
  // the rows that can rank among the `items` largest (top) or smallest numbers of
  // `valueColumn` within each group of `groupColumns`: at most `items` rows a group, which
  // hold every row the command ranks, in the table's order. tableRows gets, for each row
  // loaded, the sheet row it has on the whole table imported (its place as the server reads
  // the table, after the header). False on a failure (LastError, Cancelled).
  virtual bool LoadRankedRows(host::Worksheet& sheet, const std::vector<std::int32_t>& groupColumns,
                              std::int32_t valueColumn, bool top, std::int32_t items,
                              std::vector<std::int64_t>& tableRows) = 0;
  // Puts on `sheet` the table's header and, in place of its first rows, the rows whose values
  // in `keyColumns` come more than once (texts compared without regard to case), in the
  // table's order, with tableRows as above: every row the command can find duplicated.
  virtual bool LoadDuplicateRows(host::Worksheet& sheet, const std::vector<std::int32_t>& keyColumns,
                                 std::vector<std::int64_t>& tableRows) = 0;
  // The digit tests' counts of one column with the sheet's digit rule (the absolute value
  // rendered with four decimals; a blank or a value that is no number reads as 0): test 0
  // first digit, 1 second digit, 2 first two digits, 3 first three digits. counts[d] (1000
  // entries) is the rows whose digit value is d; `rows` every row, `blanks` those without a
  // value. False on a failure or a cancel (LastError, Cancelled).
  virtual bool DigitCounts(std::int32_t column, int test, std::vector<std::int64_t>& counts, std::int64_t& rows,
                           std::int64_t& blanks) = 0;
  // The smallest and largest number of a column (none when it holds no number).
  virtual bool NumberRange(std::int32_t column, std::optional<double>& low, std::optional<double>& high) = 0;
  // The strata of `column` as the sheet's stratification forms them (under firstLower: 0;
  // under uppers[i - 1]: i; else uppers.size() + 1; a blank as 0, a text above every band),
  // with the figures of `totalColumn`: strata[s] for s = 0 .. uppers.size() + 1.
  virtual bool StratumFigures(std::int32_t column, std::int32_t totalColumn, double firstLower,
                              const std::vector<double>& uppers, std::vector<InPlaceStratum>& strata) = 0;
  // The aging of `dateColumn` on the date serial asOf in the day limits `intervals` (ascending),
  // with the sheet's rules for each row (clsAging::RowBucket, clsAging::RowAmount): the groups
  // of `groupColumns` (one group with no keys when empty) as the source tells them apart, in no
  // particular order; `totalColumn` 0 for none. False on a failure or a cancel.
  virtual bool AgingFigures(std::int32_t dateColumn, std::int32_t totalColumn, const std::vector<std::int32_t>& groupColumns,
                            double asOf, const std::vector<double>& intervals, std::vector<InPlaceAgingGroup>& groups) = 0;
  virtual std::string LastError() const = 0;
  virtual bool Cancelled() const = 0;
};

// A result of rows loaded by LoadRankedRows or LoadDuplicateRows carries, in its "OriginalRow"
// column, their rows on the table's sheet, which held only those rows: each becomes the row it
// has on the whole table imported. `rows` result rows end the output's used range.
void RenumberOriginalRows(host::Worksheet& output, std::int32_t rows, const std::vector<std::int64_t>& tableRows);

// The source of the running command; null when commands work on their sheets.
InPlaceSource* CurrentInPlaceSource();

// Puts a source in force for its lifetime.
class InPlaceSourceScope {
 public:
  explicit InPlaceSourceScope(InPlaceSource& source);
  ~InPlaceSourceScope();
  InPlaceSourceScope(const InPlaceSourceScope&) = delete;
  InPlaceSourceScope& operator=(const InPlaceSourceScope&) = delete;

 private:
  InPlaceSource* previous_;
};

}  // namespace tf
