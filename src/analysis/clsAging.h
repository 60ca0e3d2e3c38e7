#pragma once
// The engine of the Aging command. Each row's age in whole days (the as-of date less the row's
// date, rounded to the nearest day) falls into a bucket of up to six ascending day limits
// I(1) .. I(n):
//   0        age <= 0 (dated on or after the as-of date)       "<= 0"
//   1 .. n   I(i-1) < age <= I(i)                              "<= I(i)"
//   7        age > I(n)                                        "I(n)+"
//   8        no date (an empty cell, or a value that is no date) "Errors/Blanks"
// Per bucket the rows are counted and the total column summed, with its positive amounts and
// the absolute values of its negative amounts apart; separately for each group of rows of the
// group columns (at most 256 groups) or for all rows as one group. Each group is written as a
// block (a heading, a header row, one row per bucket, a "Totals" row) with an optional column
// chart of its counts beside it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/Worksheet.h"
#include "table/clsSortColumns.h"

namespace tf {

class clsWorksheetSchema;
class InPlaceSource;

struct AgingBucket {
  std::int64_t count = 0;
  double sum = 0.0;
  double positive = 0.0;
  double negative = 0.0;  // the absolute values of the negative amounts
};

struct AgingGroup {
  std::string label;  // the group's key values (the date column's name for one group)
  std::int32_t firstRow = 0;
  std::int64_t rowCount = 0;
  std::array<AgingBucket, 9> buckets{};
  // Where its block was written on the output sheet: the heading row and the totals row.
  std::int32_t headingRow = 0;
  std::int32_t totalsRow = 0;
};

class clsAging {
 public:
  static constexpr int kMaxIntervals = 6;
  static constexpr std::int32_t kMaxGroups = 256;
  static constexpr int kOver = 7;
  static constexpr int kBlanks = 8;

  enum class Outcome { Done, TooManyGroups, Failed };

  clsAging();
  ~clsAging();
  clsAging(const clsAging&) = delete;
  clsAging& operator=(const clsAging&) = delete;

  clsWorksheetSchema* Source = nullptr;
  std::int32_t DateColumn = 0;
  std::int32_t TotalColumn = 0;  // 0: none
  double AsOf = 0.0;             // a date serial
  std::vector<double> Intervals;  // I(1) .. I(n), ascending
  clsSortColumns Groups;          // empty: all rows form one group
  host::WorksheetPtr OutputSheet;  // a blank sheet for the blocks

  // The bucket of an age in days.
  static int Bucket(double age, const std::vector<double>& intervals);
  // The bucket of one row's date cell: 8 for an empty cell, an empty text or a value that is no
  // date; else the bucket of its age (the as-of date less the date, rounded half to even).
  static int RowBucket(const Variant& when, double asOf, const std::vector<double>& intervals);
  // The amount a row's total cell adds: none for an error, a value that is no number or one out
  // of range.
  static std::optional<double> RowAmount(const Variant& amount);
  // The row label of a bucket.
  std::string BucketLabel(int bucket) const;
  // The buckets written, in order: 0 .. n, 7, 8.
  std::vector<int> BucketsShown() const;

  // Sorts (with groups), counts the groups, ages the rows and writes the blocks. TooManyGroups
  // (GroupCount() tells how many) writes nothing. A cancel request keeps the groups finished
  // (Cancelled()).
  Outcome Run();
  // The same blocks from the figures of a database table in place: the source groups and ages
  // the rows, the groups it tells apart that the sheet's comparison takes as equal are merged,
  // and the groups are ordered as the sheet's sort orders them. A cancel writes nothing.
  Outcome RunInPlace(InPlaceSource& source);
  std::int32_t GroupCount() const { return groupCount_; }
  std::int64_t RowsAnalyzed() const { return rowsAnalyzed_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& Error() const { return error_; }
  const std::vector<AgingGroup>& Results() const { return groups_; }

  // A column chart of each group's counts beside its block, on the sheet the blocks now lie on
  // (rowOffset: how far they moved down since they were written).
  void AddCharts(host::Worksheet& sheet, std::int32_t rowOffset) const;

 private:
  bool Read(Block& rows);
  void Write();

  std::vector<AgingGroup> groups_;
  std::int32_t groupCount_ = 0;
  std::int64_t rowsAnalyzed_ = 0;
  std::int32_t width_ = 0;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace tf
