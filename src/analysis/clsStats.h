#pragma once
// The statistics accumulator: 27 descriptive statistics over one column of worksheet values,
// used by the Stats command, the quick statistics of a selection, and the per-group and
// per-band statistics of Summarize and Stratify.
//
// Three ways to fill it:
//   - Add, value by value, then Complete (and MedianMode over the caller's value array);
//   - ColumnStats, one numeric column of a worksheet schema (median and mode included);
//   - RangeStats, the first column of any range, profiling numbers, dates and text apart.
// Clear makes it ready for the next column, group or band.
//
// TotalItems counts every value examined (blanks, errors and text too) and is the divisor of
// the mean and the variances; the squared-deviation sum covers only the values that entered
// the value sum. So a column of 8 numbers and 2 blanks has its mean over 10 rows.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/Range.h"
#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

class clsWorksheetSchema;

inline constexpr int kStatCount = 27;

// The statistics by their place in the list (the order of output columns and of the
// selection string).
enum StatIndex : int {
  kStatNetValue = 1,
  kStatTotalPositive,
  kStatTotalNegative,
  kStatAbsoluteValue,
  kStatMeanValue,
  kStatMedianValue,
  kStatModeValue,
  kStatPopVariance,
  kStatPopStdDev,
  kStatMeanMinus2PopStdDev,
  kStatMeanPlus2PopStdDev,
  kStatMeanMinus3PopStdDev,
  kStatMeanPlus3PopStdDev,
  kStatSampleVariance,
  kStatSampleStdDev,
  kStatMeanMinus2SampleStdDev,
  kStatMeanPlus2SampleStdDev,
  kStatMeanMinus3SampleStdDev,
  kStatMeanPlus3SampleStdDev,
  kStatMinimumValue,
  kStatMaximumValue,
  kStatZeroValueItems,
  kStatPositiveItems,
  kStatNegativeItems,
  kStatTotalItems,
  kStatBlankItems,
  kStatErrors,
};

// Which statistics a result shows: element i (1..27) for statistic i; element 0 is unused.
using StatsSelection = std::array<bool, kStatCount + 1>;

// Every statistic selected.
StatsSelection AllStats();
// The stored form: 27 characters, "_" for a selected statistic and "0" for one that is not.
std::string SelectionString(const StatsSelection& selection);
// Reads the stored form: any character but "0" selects, and a missing character (a short or
// empty text) selects too, so a missing setting selects everything.
StatsSelection ParseSelection(std::string_view text);

// A statistic as text in a number format; a number out of range shows as the spreadsheet
// shows it, "#NUM!", never as "Infinity".
std::string FormatStatistic(const Variant& value, std::string_view format);

class clsStats {
 public:
  clsStats();
  ~clsStats();
  clsStats(const clsStats&) = delete;
  clsStats& operator=(const clsStats&) = delete;

  // ---- The statistics ----------------------------------------------------------------------
  // Smallest and largest numeric value (0 while there is none); TextColumnStats and
  // DateColumnStats put texts and dates here instead.
  Variant MinimumValue = 0.0;
  Variant MaximumValue = 0.0;
  double MeanValue = 0.0;
  // Empty until the host's MEDIAN / MODE answered: a failing call (no number, no value that
  // repeats, an error value in the array) leaves them as they were.
  Variant MedianValue;
  Variant ModeValue;
  double SampleVariance = 0.0;
  double SampleStdDev = 0.0;
  double PopVariance = 0.0;
  double PopStdDev = 0.0;
  std::int32_t ZeroValueItems = 0;
  std::int32_t PositiveItems = 0;
  std::int32_t NegativeItems = 0;
  double TotalPositive = 0.0;
  double TotalNegative = 0.0;
  double NetValue = 0.0;
  double AbsoluteValue = 0.0;
  std::int32_t TotalItems = 0;
  std::int32_t Errors = 0;
  std::int32_t BlankItems = 0;
  double ValueSum = 0.0;          // the mean's numerator
  double SquaredDeviations = 0.0;  // D, filled by Complete

  // The profile of RangeStats (and the dates of DateColumnStats).
  bool HasDates = false;
  bool HasText = false;
  bool HasNumbers = false;
  double MinDate = 0.0;  // serial numbers
  double MaxDate = 0.0;
  std::int32_t DateRangeDays = 0;
  std::int32_t DateCount = 0;
  std::string MinText;  // compared code unit by code unit (case-sensitive)
  std::string MaxText;
  std::int32_t TextCount = 0;

  // ---- Operations ----------------------------------------------------------------------------
  void Clear();
  // Classifies one value: blank, error (an error value or a value that does not convert to a
  // number, such as "abc"), or number (numbers, dates, booleans and numeric text).
  void Add(const Variant& value);
  // Add for a cell that holds a plain number (no Variant made).
  void AddNumber(double x);
  // Mean, squared-deviation sum, variances and deviations; releases the buffered values.
  void Complete();
  // One numeric column of the schema over its data rows, median and mode included; Completes.
  // False when the sheet cannot be read (the statistics are then those of no rows).
  bool ColumnStats(std::int32_t col, const clsWorksheetSchema& schema);
  // The first column of the range, with numbers, dates and texts profiled apart. A selection
  // reaching below the sheet's used range (a whole column) is cut at the used range's last
  // row. True when at least one number, date or text was found. Completes.
  bool RangeStats(const host::Range& range);
  // BlankItems and the smallest and largest text (the host's value comparison) of a column.
  void TextColumnStats(std::int32_t col, const clsWorksheetSchema& schema);
  // BlankItems, Errors (values that are not dates) and the earliest and latest date of a
  // column, as dates in MinimumValue / MaximumValue and as serials in MinDate / MaxDate, with
  // DateCount and DateRangeDays.
  void DateColumnStats(std::int32_t col, const clsWorksheetSchema& schema);
  // Median and mode of one column of a value array, by the host's MEDIAN and MODE.
  void MedianMode(const Block& values, std::int32_t col);
  // The same for values already sorted out: the numbers (and dates) among them in their order,
  // and whether they held an error value (which leaves median and mode as they were). The
  // numbers are reordered. Without withMode the mode is not sought.
  void MedianModeOf(std::vector<double>& numbers, bool hasError, bool withMode = true);

  // ---- Names and values in list order (27 entries, statistic i at position i - 1) ----------
  static std::vector<std::string> Names();  // localised
  std::vector<Variant> Values() const;
  // Statistic 1..27; Empty outside. A number out of range (a variance of values near ±1e200)
  // is the spreadsheet's #NUM! error, never an infinite or undefined number.
  Variant Value(int index) const;
  static std::vector<std::string> GetSelectedNames(const StatsSelection& selection);
  std::vector<Variant> GetSelectedValues(const StatsSelection& selection) const;
  static int SelectedCount(const StatsSelection& selection);

  // The selection in the preferences: section "Stats", key "SelectedStats" + suffix.
  static bool SaveSelectedValues(const StatsSelection& selection, std::string_view suffix);
  static StatsSelection RestoreSelectedValues(std::string_view suffix);

  // The values that entered the value sum and are not yet Completed.
  std::size_t BufferCount() const { return buffer_.size(); }

 private:
  void Number(double x);
  void ReleaseBuffer();
  // Statistic 1..27 as computed, which may be a number out of range.
  Variant RawValue(int index) const;

  std::vector<double> buffer_;
  bool haveNumber_ = false;
  double min_ = 0.0;
  double max_ = 0.0;
};

}  // namespace tf
