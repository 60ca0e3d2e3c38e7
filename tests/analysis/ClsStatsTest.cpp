#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisFixture.h"
#include "analysis/QuickStats.h"
#include "analysis/clsStats.h"
#include "addin/modPerUser.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

using ColumnStatsTest = AnalysisTest;

// Ten rows, two of them blank: the blanks count in the divisor of the mean and the variances,
// while the squared deviations cover the eight numbers only.
TEST_F(ColumnStatsTest, BlanksCountInTheDivisorButNotInTheDeviations) {
  Fill({{"Amount"}, {10}, {Variant()}, {20}, {30}, {-5}, {0}, {Variant()}, {15}, {25}, {5}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  clsStats s;
  ASSERT_TRUE(s.ColumnStats(1, schema));
  EXPECT_EQ(s.TotalItems, 10);
  EXPECT_EQ(s.BlankItems, 2);
  EXPECT_EQ(s.Errors, 0);
  EXPECT_DOUBLE_EQ(s.NetValue, 100);
  EXPECT_DOUBLE_EQ(s.TotalPositive, 105);
  EXPECT_DOUBLE_EQ(s.TotalNegative, -5);
  EXPECT_DOUBLE_EQ(s.AbsoluteValue, 110);
  EXPECT_EQ(s.ZeroValueItems, 1);
  EXPECT_EQ(s.PositiveItems, 6);
  EXPECT_EQ(s.NegativeItems, 1);
  EXPECT_DOUBLE_EQ(s.MeanValue, 10);  // 100 / 10, not 100 / 8
  EXPECT_DOUBLE_EQ(s.SquaredDeviations, 1100);
  EXPECT_DOUBLE_EQ(s.PopVariance, 110);
  EXPECT_DOUBLE_EQ(s.SampleVariance, 1100.0 / 9);
  EXPECT_DOUBLE_EQ(s.PopStdDev, std::sqrt(110.0));
  EXPECT_DOUBLE_EQ(s.SampleStdDev, std::sqrt(1100.0 / 9));
  EXPECT_EQ(s.MinimumValue, Variant(-5));
  EXPECT_EQ(s.MaximumValue, Variant(30));
  EXPECT_EQ(s.MedianValue, Variant(12.5));
  EXPECT_TRUE(s.ModeValue.IsEmpty());  // no value repeats: MODE fails and the statistic stays empty
  EXPECT_EQ(s.BufferCount(), 0u);      // released by Complete

  // The derived statistics, in list order.
  const std::vector<Variant> v = s.Values();
  ASSERT_EQ(v.size(), 27u);
  EXPECT_EQ(v[kStatMeanMinus2PopStdDev - 1], Variant(10 - 2 * std::sqrt(110.0)));
  EXPECT_EQ(v[kStatMeanPlus3SampleStdDev - 1], Variant(10 + 3 * std::sqrt(1100.0 / 9)));
  EXPECT_EQ(v[kStatTotalItems - 1], Variant(10));
  EXPECT_EQ(v[kStatErrors - 1], Variant(0));
}

TEST_F(ColumnStatsTest, SingleRowHasNoSpread) {
  Fill({{"Amount"}, {42}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  clsStats s;
  s.ColumnStats(1, schema);
  EXPECT_EQ(s.TotalItems, 1);
  EXPECT_DOUBLE_EQ(s.MeanValue, 42);
  EXPECT_EQ(s.PopVariance, 0);
  EXPECT_EQ(s.PopStdDev, 0);
  EXPECT_EQ(s.SampleVariance, 0);
  EXPECT_EQ(s.SampleStdDev, 0);
  EXPECT_EQ(s.MedianValue, Variant(42));
}

// Text that does not convert and error values are Errors; the extremes come from the numbers
// only, whatever the first data row holds.
TEST_F(ColumnStatsTest, TextAndErrorValuesAreErrorsAndNeverSetTheExtremes) {
  Fill({{"Amount"}, {"abc"}, {7}, {"12"}, {Variant::Error(ErrorCode::NA)}, {9}, {7}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  schema.SetColType(1, kColNumber);
  clsStats s;
  s.ColumnStats(1, schema);
  EXPECT_EQ(s.TotalItems, 6);
  EXPECT_EQ(s.Errors, 2);      // "abc" and #N/A
  EXPECT_DOUBLE_EQ(s.NetValue, 35);  // numeric text "12" counts as its number
  EXPECT_EQ(s.MinimumValue, Variant(7));  // not 0 from the "abc" of the first row
  EXPECT_EQ(s.MaximumValue, Variant(12));
  // An error value in the array makes the host's MEDIAN and MODE fail: both stay empty.
  EXPECT_TRUE(s.MedianValue.IsEmpty());
  EXPECT_TRUE(s.ModeValue.IsEmpty());
}

TEST_F(ColumnStatsTest, AddConvertsDatesBooleansAndNumericText) {
  clsStats s;
  for (const Variant& v : {Variant(true), Variant("12"), Variant::Date(45000), Variant("abc"), Variant(), Variant(3)}) {
    s.Add(v);
  }
  EXPECT_EQ(s.TotalItems, 6);
  EXPECT_EQ(s.BlankItems, 1);
  EXPECT_EQ(s.Errors, 1);
  EXPECT_DOUBLE_EQ(s.NetValue, -1 + 12 + 45000 + 3);
  EXPECT_EQ(s.NegativeItems, 1);
  EXPECT_EQ(s.MinimumValue, Variant(-1));
  EXPECT_EQ(s.MaximumValue, Variant(45000));
  EXPECT_EQ(s.BufferCount(), 4u);
  s.Complete();
  EXPECT_DOUBLE_EQ(s.MeanValue, 45014.0 / 6);
  Block group(4, 2);
  group(1, 2) = 4;
  group(2, 2) = 4;
  group(3, 2) = 9;
  s.MedianMode(group, 2);
  EXPECT_EQ(s.MedianValue, Variant(4));
  EXPECT_EQ(s.ModeValue, Variant(4));

  s.Clear();
  EXPECT_EQ(s.TotalItems, 0);
  EXPECT_TRUE(s.MedianValue.IsEmpty());
  s.Add(Variant(-7));
  EXPECT_EQ(s.MinimumValue, Variant(-7));  // a fresh start after Clear
  EXPECT_EQ(s.MaximumValue, Variant(-7));
}

// Values near the ends of the double range: sums and spreads whose result is finite are
// computed without overflow on the way; a statistic that is itself out of range is #NUM!,
// never an infinite or undefined number.
TEST_F(ColumnStatsTest, ExtremeValuesGiveFiniteResultsOrNum) {
  const Variant num = Variant::Error(ErrorCode::Num);
  struct Case {
    std::vector<double> values;
    std::vector<std::pair<int, Variant>> expected;  // statistic, value (numbers to 1e-12 relative)
  };
  const Case cases[] = {
      {{1e200, -1e200},
       {{kStatNetValue, Variant(0.0)}, {kStatAbsoluteValue, Variant(2e200)}, {kStatMeanValue, Variant(0.0)},
        {kStatPopVariance, num}, {kStatPopStdDev, Variant(1e200)}, {kStatSampleVariance, num},
        {kStatSampleStdDev, Variant(std::sqrt(2.0) * 1e200)}, {kStatMeanPlus3PopStdDev, Variant(3e200)}}},
      {{1e308, 1e308, -1e308},
       {{kStatNetValue, Variant(1e308)}, {kStatTotalPositive, num}, {kStatTotalNegative, Variant(-1e308)},
        {kStatAbsoluteValue, num}, {kStatMeanValue, Variant(1e308 / 3)}, {kStatPopVariance, num},
        {kStatPopStdDev, Variant(std::sqrt(24.0 / 27.0) * 1e308)}, {kStatMeanPlus3PopStdDev, num},
        {kStatMaximumValue, Variant(1e308)}}},
      {{1.7e308, -1.7e308, -1.7e308},  // 1.7e308 less the mean overflows
       {{kStatNetValue, Variant(-1.7e308)}, {kStatMeanValue, Variant(-1.7e308 / 3)},
        {kStatPopStdDev, Variant(1.7e308 * std::sqrt(24.0 / 27.0))}, {kStatMeanMinus2PopStdDev, num}}},
  };
  for (const Case& c : cases) {
    clsStats s;
    for (double x : c.values) s.Add(Variant(x));
    s.Complete();
    for (const auto& [index, want] : c.expected) {
      const Variant got = s.Value(index);
      if (want.IsError()) {
        EXPECT_EQ(got, want) << c.values[0] << " statistic " << index;
      } else {
        ASSERT_TRUE(got.IsNumber()) << c.values[0] << " statistic " << index;
        EXPECT_NEAR(got.Number(), want.Number(), 1e-12 * std::fabs(want.Number())) << c.values[0] << " statistic " << index;
      }
    }
    for (const Variant& v : s.Values()) EXPECT_FALSE(v.IsNumber() && !std::isfinite(v.Number())) << c.values[0];
  }
}

TEST_F(ColumnStatsTest, TextAndDateColumnProfiles) {
  Fill({{"Name", "When"},
        {"b", Variant::Date(45000)},
        {Variant(), "1/15/2024"},
        {"A", Variant()},
        {"c", "abc"},
        {"B", 44000}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  clsStats text;
  text.TextColumnStats(1, schema);
  EXPECT_EQ(text.BlankItems, 1);
  EXPECT_EQ(text.MinimumValue, Variant("A"));  // the host's comparison: case does not matter
  EXPECT_EQ(text.MaximumValue, Variant("c"));
  EXPECT_EQ(text.TotalItems, 0);

  clsStats dates;
  dates.DateColumnStats(2, schema);
  EXPECT_EQ(dates.BlankItems, 1);
  EXPECT_EQ(dates.Errors, 1);  // "abc"
  EXPECT_EQ(dates.DateCount, 3);
  EXPECT_EQ(dates.MinimumValue, Variant::Date(44000));
  EXPECT_EQ(dates.MaximumValue, Variant::Date(45306));  // 1/15/2024
  EXPECT_EQ(dates.DateRangeDays, 1306);
  EXPECT_EQ(dates.TotalItems, 0);
}

using RangeStatsTest = AnalysisTest;

// The same kind of cell that is an error under the Stats command is text in a range profile.
TEST_F(RangeStatsTest, ProfilesNumbersTextsAndDatesApart) {
  Fill({{"Amount"}, {5}, {"abc"}, {Variant::Date(45000)}, {Variant()}, {7}, {true}, {Variant::Error(ErrorCode::Div0)}});
  clsStats s;
  ASSERT_TRUE(s.RangeStats(sheet->Range("A:A")));  // a whole column: cut to the 8 used rows
  EXPECT_EQ(s.TotalItems, 8);
  EXPECT_EQ(s.BlankItems, 1);
  EXPECT_EQ(s.Errors, 1);
  EXPECT_TRUE(s.HasNumbers && s.HasText && s.HasDates);
  EXPECT_EQ(s.TextCount, 2);
  EXPECT_EQ(s.MinText, "Amount");  // code units: "A" before "a"
  EXPECT_EQ(s.MaxText, "abc");
  EXPECT_EQ(s.DateCount, 1);
  EXPECT_DOUBLE_EQ(s.NetValue, 12);  // the boolean is only counted
  EXPECT_DOUBLE_EQ(s.MeanValue, 12.0 / 8);
  // Only the numbers of the sum have deviations: the date is profiled, not averaged.
  EXPECT_DOUBLE_EQ(s.SquaredDeviations, (5 - 1.5) * (5 - 1.5) + (7 - 1.5) * (7 - 1.5));
}

TEST_F(RangeStatsTest, SelectionBelowTheUsedRangeAndBlankSelections) {
  Fill({{1}, {2}, {3}}, "B5");
  clsStats s;
  ASSERT_TRUE(s.RangeStats(sheet->Range("B:B")));
  EXPECT_EQ(s.TotalItems, 7);  // rows 1 to 7: the used rows 5 to 7 are all kept
  EXPECT_EQ(s.BlankItems, 4);
  EXPECT_DOUBLE_EQ(s.NetValue, 6);

  clsStats blank;
  EXPECT_FALSE(blank.RangeStats(sheet->Range("D1:D9")));  // only blanks: no pop-up
  EXPECT_EQ(blank.BlankItems, 7);  // longer than the used range: cut at its last row, 7
  clsStats beyond;
  EXPECT_FALSE(beyond.RangeStats(sheet->Range("B20:B70000")));  // wholly below the used range
  EXPECT_EQ(beyond.TotalItems, 0);
}

TEST_F(RangeStatsTest, QuickStatsLinesInDisplayOrder) {
  Fill({{10}, {20}, {20}, {"abc"}, {Variant::Date(45000)}, {Variant::Date(45010)}}, "B1");
  const std::vector<std::string> lines = QuickStatsOf(sheet->Range("B1:B6"));
  const std::vector<std::string> expected{
      "Total = 50.00",       "-Avg = 8.33",         "Mode = 20.00",       "Median = 20.00",
      "Max = 20.00",         "Min = 10.00",         "Range = 10.00",      "-Pop Var = 45.8333",
      "Pop Std = 6.7700",    "Sample Var = 55.0000", "Sample Std = 7.4162", "-# = 6",
      "# 0's = 0",           "# +ve = 3",           "# -ve = 0",          "# Errs = 0",
      "# Empty = 0",         "-# Text = 1",         "Min = abc",          "Max = abc",
      "-# Dates = 2",        "Min Date = 3/15/2023", "Max Date = 3/25/2023", "Date Range = 10 days"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(QuickStatsCaption(), "Tallyframe Quick Stats");

  // Only the groups the selection has: texts alone give the text group.
  Fill({{"x"}, {"y"}}, "D1");
  EXPECT_EQ(QuickStatsOf(sheet->Range("D1:D2")), (std::vector<std::string>{"-# Text = 2", "Min = x", "Max = y"}));
}

TEST_F(RangeStatsTest, QuickStatsShowNumForStatisticsOutOfRange) {
  Fill({{1e200}, {-1e200}}, "B1");
  const std::vector<std::string> lines = QuickStatsOf(sheet->Range("B1:B2"));
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[7], "-Pop Var = #NUM!");
  EXPECT_EQ(lines[9], "Sample Var = #NUM!");
  EXPECT_EQ(lines[8].rfind("Pop Std = 100,000,000", 0), 0u) << lines[8];
  for (const std::string& line : lines) EXPECT_EQ(line.find("nf"), std::string::npos) << line;  // no "Infinity", "inf"
}

TEST_F(RangeStatsTest, WhichSelectionsGetQuickStats) {
  EXPECT_TRUE(QualifiesForQuickStats(sheet->Range("B1:B2")));
  EXPECT_TRUE(QualifiesForQuickStats(sheet->Range("C:C")));
  EXPECT_FALSE(QualifiesForQuickStats(sheet->Range("B1")));
  EXPECT_FALSE(QualifiesForQuickStats(sheet->Range("B1:C5")));
  EXPECT_FALSE(QualifiesForQuickStats(sheet->Range("B1:B5,D1:D5")));
  EXPECT_FALSE(QualifiesForQuickStats(host::Range()));
}

using StatsSelectionTest = AnalysisTest;

TEST_F(StatsSelectionTest, StoredFormReadsAndWrites) {
  StatsSelection allButNet = AllStats();
  allButNet[kStatNetValue] = false;
  EXPECT_EQ(SelectionString(allButNet), "0" + std::string(26, '_'));
  EXPECT_EQ(ParseSelection("0" + std::string(26, '_')), allButNet);
  // Missing, blank or short settings select what they do not mention; only "0" deselects.
  EXPECT_EQ(ParseSelection(""), AllStats());
  EXPECT_EQ(ParseSelection(std::string(27, ' ')), AllStats());
  const StatsSelection partial = ParseSelection("0x0");
  EXPECT_FALSE(partial[1]);
  EXPECT_TRUE(partial[2]);
  EXPECT_FALSE(partial[3]);
  EXPECT_EQ(clsStats::SelectedCount(partial), 25);

  EXPECT_EQ(clsStats::RestoreSelectedValues(""), AllStats());  // nothing stored yet
  StatsSelection two{};
  two[kStatMeanValue] = two[kStatErrors] = true;
  ASSERT_TRUE(clsStats::SaveSelectedValues(two, "Summary"));
  EXPECT_EQ(modPerUser::GetUserSetting("Stats", "SelectedStatsSummary", ""), "0000_" + std::string(21, '0') + "_");
  EXPECT_EQ(clsStats::RestoreSelectedValues("Summary"), two);
  EXPECT_EQ(clsStats::RestoreSelectedValues(""), AllStats());  // the suffixes are separate keys

  EXPECT_EQ(clsStats::GetSelectedNames(two), (std::vector<std::string>{"Mean Value", "Errors"}));
  clsStats s;
  s.Add(4);
  s.Add("abc");
  s.Complete();
  EXPECT_EQ(s.GetSelectedValues(two), (std::vector<Variant>{Variant(2.0), Variant(1)}));
}

}  // namespace
}  // namespace tf::test
