/*
 * Turns a filled clsStats accumulator into the pop-up's text lines, with a numbers group, a texts
 * group and a dates group, each added only when its Has flag is set. QualifiesForQuickStats is the
 * gate applied to a selection, and QuickStatsOf runs RangeStats on a fresh accumulator and returns
 * its lines, or none when RangeStats reports nothing. A leading "-" on a label marks the start of
 * a group for the menu.
 */
#include "analysis/QuickStats.h"

#include "analysis/clsStats.h"
#include "base/Format.h"
#include "resources/Messages.h"
#include "table/TableSettings.h"

namespace tf {

namespace {
// Amounts get two decimals, spreads (variances and deviations) four, counts none.
constexpr const char* kAmount = "#,##0.00";
constexpr const char* kSpread = "#,##0.0000";
constexpr const char* kCount = "#,##0";

// The localised label comes first and the formatted value is appended to it.
std::string Line(int text, const char* label, const std::string& value) { return Msg(text, label) + value; }

}  // namespace

std::string QuickStatsCaption() { return "Tallyframe" + Msg(2672, " Quick Stats"); }

std::vector<std::string> QuickStatsLines(const clsStats& s) {
  std::vector<std::string> lines;
  if (s.HasNumbers) {
    // Only computed inside the numbers group, where Maximum and Minimum hold numbers.
    const double range = s.MaximumValue.Number() - s.MinimumValue.Number();
    // The first line carries no "-": the first group needs no separator above it.
    lines.push_back(Line(2692, "Total = ", FormatStatistic(s.NetValue, kAmount)));
    lines.push_back(Line(2691, "-Avg = ", FormatStatistic(s.MeanValue, kAmount)));
    lines.push_back(Line(2856, "Mode = ", FormatStatistic(s.ModeValue, kAmount)));
    lines.push_back(Line(2851, "Median = ", FormatStatistic(s.MedianValue, kAmount)));
    lines.push_back(Line(2677, "Max = ", FormatStatistic(s.MaximumValue, kAmount)));
    lines.push_back(Line(2678, "Min = ", FormatStatistic(s.MinimumValue, kAmount)));
    lines.push_back(Line(2690, "Range = ", FormatStatistic(range, kAmount)));
    lines.push_back(Line(2689, "-Pop Var = ", FormatStatistic(s.PopVariance, kSpread)));
    lines.push_back(Line(2688, "Pop Std = ", FormatStatistic(s.PopStdDev, kSpread)));
    lines.push_back(Line(2687, "Sample Var = ", FormatStatistic(s.SampleVariance, kSpread)));
    lines.push_back(Line(2686, "Sample Std = ", FormatStatistic(s.SampleStdDev, kSpread)));
    // The counts begin a group of their own, after the spread lines.
    lines.push_back(Line(2685, "-# = ", Format(s.TotalItems, kCount)));
    lines.push_back(Line(2684, "# 0's = ", Format(s.ZeroValueItems, kCount)));
    lines.push_back(Line(2683, "# +ve = ", Format(s.PositiveItems, kCount)));
    lines.push_back(Line(2682, "# -ve = ", Format(s.NegativeItems, kCount)));
    lines.push_back(Line(2681, "# Errs = ", Format(s.Errors, kCount)));
    lines.push_back(Line(2680, "# Empty = ", Format(s.BlankItems, kCount)));
  }
  if (s.HasText) {
    // Text and date counts use std::to_string, so they show no thousands separators, unlike the
    // numeric counts.
    lines.push_back(Line(2679, "-# Text = ", std::to_string(s.TextCount)));
    // The text minimum and maximum reuse the numeric group's "Min = " and "Max = " messages.
    lines.push_back(Line(2678, "Min = ", s.MinText));
    lines.push_back(Line(2677, "Max = ", s.MaxText));
  }
  if (s.HasDates) {
    const std::string dateFormat = OutputDateFormat();
    lines.push_back(Line(2676, "-# Dates = ", std::to_string(s.DateCount)));
    // Dates are shown in the output date format set for the program.
    lines.push_back(Line(2675, "Min Date = ", Format(Variant::Date(s.MinDate), dateFormat)));
    lines.push_back(Line(2674, "Max Date = ", Format(Variant::Date(s.MaxDate), dateFormat)));
    lines.push_back(Line(2673, "Date Range = ", std::to_string(s.DateRangeDays) + Msg(1793, " days")));
  }
  return lines;
}

bool QualifiesForQuickStats(const host::Range& selection) {
  return !selection.IsNothing() && selection.AreaCount() == 1 && selection.ColumnCount() == 1 &&
         selection.RowCount() >= 2;
}

std::vector<std::string> QuickStatsOf(const host::Range& selection) {
  clsStats stats;
  // A failed RangeStats gives an empty list, and then no pop-up is added.
  if (!stats.RangeStats(selection)) return {};
  return QuickStatsLines(stats);
}

}  // namespace tf
