/*
 * Monetary-unit sampling over a column of amounts, evaluated against Poisson reliability factors.
 * Sample walks a running total and records a hit each time the total reaches the next hit point.
 * Evaluate collects the overstatements, sorts them and sums the projected misstatement and the
 * incremental allowance. EvaluateSample runs Evaluate and writes the table of errors and a summary
 * to the output sheet. SetEvaluationParameters stores the risk, the interval, both factors and the
 * basic precision in members that EvaluateSample and EvaluationComment read later.
 */
#include "audit/clsMUS.h"

#include <algorithm>
#include <cmath>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/RandomGenerator.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// Risk percents by risk index 1..kRiskLevels; the expansion factors and the reliability columns
// follow the same order.
constexpr std::array<double, clsMUS::kRiskLevels> kRisks = {1, 5, 10, 15, 20};
constexpr std::array<double, clsMUS::kRiskLevels> kExpansion = {1.9, 1.6, 1.5, 1.4, 1.3};
// Poisson upper limits by errors (rows) and risk (columns).
constexpr double kReliability[clsMUS::kMaxErrors + 1][clsMUS::kRiskLevels] = {
    {4.61, 3.00, 2.31, 1.90, 1.61},      {6.64, 4.75, 3.89, 3.38, 3.00},      {8.41, 6.30, 5.33, 4.72, 4.28},
    {10.05, 7.76, 6.69, 6.02, 5.52},     {11.61, 9.16, 8.00, 7.27, 6.73},     {13.11, 10.52, 9.28, 8.50, 7.91},
    {14.57, 11.85, 10.54, 9.71, 9.08},   {16.00, 13.15, 11.78, 10.90, 10.24}, {17.41, 14.44, 13.00, 12.08, 11.38},
    {18.79, 15.71, 14.21, 13.25, 12.52}, {20.15, 16.97, 15.41, 14.42, 13.66}, {21.49, 18.21, 16.60, 15.57, 14.78},
    {22.83, 19.45, 17.79, 16.72, 15.90}, {24.14, 20.67, 18.96, 17.86, 17.02}, {25.45, 21.89, 20.13, 19.00, 18.13},
    {26.75, 23.10, 21.30, 20.13, 19.24}, {28.03, 24.31, 22.46, 21.26, 20.34}, {29.31, 25.50, 23.61, 22.39, 21.44},
    {30.59, 26.70, 24.76, 23.51, 22.54}, {31.85, 27.88, 25.91, 24.63, 23.64}, {33.11, 29.07, 27.05, 25.74, 24.73},
};

// The amount a cell adds to a running total; nothing for text, errors and truth values.
std::optional<double> Amount(const Variant& v) {
  // Truth values and errors are refused before conversion, and so is a non-finite result, so none
  // of them reaches a total.
  if (v.IsBoolean() || v.IsError()) return std::nullopt;
  std::optional<double> d = ToDouble(v);
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

double R2(double x) { return RoundHalfEven(x, 2); }

}  // namespace

clsMUS::clsMUS() { Log("+clsMUS"); }

clsMUS::~clsMUS() { Log("-clsMUS"); }

// An index outside 1..kRiskLevels is clamped: 0 gives the first risk (1) and 9 gives the last
// (20).
double clsMUS::RiskLevel(int index) {
  return kRisks[static_cast<std::size_t>(std::clamp(index, 1, kRiskLevels) - 1)];
}

// The risk is rounded half to even before matching. 4.6 becomes 5 and gives index 2. 2.5 becomes
// 2, matches nothing and falls back to index 1, as NaN and infinities do.
int clsMUS::RiskIndex(double risk) {
  const double whole = std::isfinite(risk) ? RoundHalfEven(risk) : -1;
  for (int i = 1; i <= kRiskLevels; ++i) {
    if (kRisks[static_cast<std::size_t>(i - 1)] == whole) return i;
  }
  return 1;
}

double clsMUS::ExpansionFactor(double risk) { return kExpansion[static_cast<std::size_t>(RiskIndex(risk) - 1)]; }

// The error count is clamped to 0..kMaxErrors, so a larger count reads the last row of the table.
double clsMUS::ReliabilityFactor(int errors, double risk) {
  return kReliability[std::clamp(errors, 0, kMaxErrors)][RiskIndex(risk) - 1];
}

void clsMUS::SetEvaluationParameters(double risk, double samplingInterval) {
  risk_ = risk;
  samplingInterval_ = samplingInterval;
  expansionFactor_ = ExpansionFactor(risk);
  reliabilityFactor0_ = ReliabilityFactor(0, risk);
  // With risk 5 and interval 10,000, the basic precision is 3.00 × 10,000 = 30,000.
  basicPrecision_ = reliabilityFactor0_ * samplingInterval;
}

double clsMUS::CalculateSamplingInterval(double risk, double materiality, double expected) {
  const double interval = CalculateSampleSize(risk, materiality, expected);
  SetEvaluationParameters(risk, interval);
  return interval;
}

double clsMUS::CalculateSampleSize(double risk, double materiality, double expected) const {
  // Risk 5, materiality 100,000 and expected 10,000 give (100,000 − 10,000 × 1.6) / 3.00 = 28,000.
  return (materiality - expected * ExpansionFactor(risk)) / ReliabilityFactor(0, risk);
}

bool clsMUS::Sample(const Block& values, double samplingInterval, std::int64_t seed, bool fixedInterval,
                    std::int32_t firstRow) {
  samplingInterval_ = samplingInterval;
  seed_ = seed;
  hitLimit_ = false;
  cancelled_ = false;
  const std::int32_t n = values.Rows();
  items_ = n;
  // A zero, negative, NaN or infinite interval stops the sample before the draw, after items_ and
  // seed_ have been set.
  if (!(samplingInterval > 0) || !std::isfinite(samplingInterval)) return false;
  RandomGenerator random(static_cast<std::uint64_t>(seed));
  const double si = samplingInterval;
  // The first hit point is random within the first interval; with interval 500 and a draw of 0.3
  // it is Fix(151) = 151.
  double hitPoint = Fix(si * random.NextDouble() + 1);
  randomStart_ = hitPoint;
  double lower = 1;
  double total = 0;
  std::int32_t hits = 0;
  bool sameRow = false;
  Ui& ui = CurrentUi();
  // i advances only when the next hit point lies beyond the running total, so one large amount can
  // give several hits on the same row.
  for (std::int32_t i = 1; i <= n;) {
    // Cancellation is checked every 4096 rows, never while a row is being examined again for
    // further hits.
    if (i % 4096 == 0 && !sameRow && ui.StatusCancelRequested()) {
      cancelled_ = true;
      return false;
    }
    const std::optional<double> v = Amount(values(i, 1));
    // A row examined again does not add its amount a second time; a cell without an amount adds
    // nothing and cannot be hit.
    if (!sameRow && v) total += *v;
    if (v && total >= hitPoint) {
      clsMUSHit hit;
      hit.Hit(firstRow + i - 1, total, hitPoint, *v, lower, lower + si - 1);
      hits_.push_back(hit);
      lower += si;
      // A fixed interval steps the hit point by exactly si. Otherwise each interval gets its own
      // random point: with si 500 and lower 501, a draw of 0.2 gives 601.
      hitPoint = fixedInterval ? hitPoint + si : lower + Fix(si * random.NextDouble());
      // The local count passes kMaxHits only on the hit just added, which is removed; hitLimit_
      // tells the caller why the sample stopped.
      if (++hits > kMaxHits) {
        // "The sample size has exceeded 10,000": the caller tells the user; the extra hit goes.
        hits_.pop_back();
        hitLimit_ = true;
        return false;
      }
      // If the new hit point still lies within the total reached, the same row is tested again
      // without adding its amount.
      sameRow = hitPoint <= total;
      if (!sameRow) ++i;
    } else {
      sameRow = false;
      ++i;
    }
  }
  return true;
}

bool clsMUS::Evaluate(const Block& book, const Block& audited, double samplingInterval, double risk,
                      std::int32_t firstRow) {
  SetEvaluationParameters(risk, samplingInterval);
  errors_.clear();
  tooManyErrors_ = false;
  totalProjected_ = totalAllowance_ = allowanceForSamplingRisk_ = upperLimit_ = 0;
  const double si = samplingInterval;
  const std::int32_t n = std::min(book.Rows(), audited.Rows());
  for (std::int32_t r = 1; r <= n; ++r) {
    const std::optional<double> b = Amount(book(r, 1));
    const std::optional<double> a = Amount(audited(r, 1));
    // A row is skipped when either cell has no amount or the audited value is not below the book
    // value.
    if (!b || !a || !(*b > *a)) continue;  // only overstatements are errors
    Misstatement e;
    e.row = firstRow + r - 1;
    e.book = *b;
    e.audited = *a;
    e.difference = *b - *a;
    // A book value of zero or less has no monetary units to taint: its misstatement is
    // taken whole, as for an item above the interval.
    e.taint = *b > 0 ? e.difference / *b : 1;
    // An item above the interval, or with a book value not above zero, projects its actual
    // difference. Any other item projects taint × interval: book 200, audited 150 and interval
    // 1,000 give taint 0.25 and a projection of 250.
    e.projected = (*b > si || *b <= 0) ? e.difference : R2(e.taint * si);
    errors_.push_back(e);
    // Stops at the first error past kMaxErrors; the totals stay zero.
    if (static_cast<int>(errors_.size()) > kMaxErrors) {
      tooManyErrors_ = true;
      return false;
    }
  }
  // Largest projection first, so the factor increments are taken in that order; equal projections
  // keep their sheet order.
  std::stable_sort(errors_.begin(), errors_.end(),
                   [](const Misstatement& x, const Misstatement& y) { return x.projected > y.projected; });
  double previous = reliabilityFactor0_;
  int k = 1;
  for (const Misstatement& e : errors_) {
    // Such items add their difference, but k and previous are left alone, so only items within the
    // interval step through the reliability factors.
    if (e.book > si || e.book <= 0) {
      totalProjected_ += e.difference;
      continue;
    }
    const double f = ReliabilityFactor(k, risk);
    // At risk 5 the first item's increment is 4.75 − 3.00 = 1.75. With taint 0.25 and interval
    // 1,000 it adds 1,000 × 0.25 × 0.75 = 187.50 to the allowance and 250 to the projection.
    const double increment = R2(f - previous);
    totalAllowance_ += R2(si * e.taint * (increment - 1));
    totalProjected_ += R2(si * e.taint);
    previous = f;
    ++k;
  }
  allowanceForSamplingRisk_ = R2(totalAllowance_ + basicPrecision_);
  upperLimit_ = R2(totalProjected_ + allowanceForSamplingRisk_);
  return true;
}

bool clsMUS::EvaluateSample(const Block& book, const Block& audited, const std::string& bookName,
                            const std::string& auditedName, const std::string& sourceSheet, double samplingInterval,
                            double risk, const host::WorksheetPtr& output) {
  cancelled_ = false;
  Log("Begin: clsMUS.EvaluateSample");
  // Evaluate fails only when there are more than kMaxErrors overstatements, hence this message.
  if (!Evaluate(book, audited, samplingInterval, risk)) {
    ShowMessage(Msg(3100, "The maximum number of misstatement errors must be 20 or less."));
    Log("End: clsMUS.EvaluateSample False");
    return false;
  }
  Ui& ui = CurrentUi();
  ui.StatusShow(Msg(3101, "Analyzing "));
  const double si = samplingInterval;
  constexpr std::int32_t kCols = 11;
  const auto errors = static_cast<std::int32_t>(errors_.size());
  // One header row, one row for zero errors, one row per error and one totals row.
  Block table(errors + 3, kCols);
  const char* headers[kCols] = {"PPS/MUS Sample Evaluation", "Misstatement#", "BookValue", "AuditedValue",
                                "Difference", "Taint", "ProjectedMisstatement", "SamplingInterval",
                                "ReliabiltyFactor", "ReliabiltyFactorIncrement", "IncrementalAllowance"};
  for (std::int32_t c = 1; c <= kCols; ++c) table(1, c) = Variant(headers[c - 1]);
  // Row 2 holds misstatement 0 with the zero-error factor, the base that the first increment is
  // measured from.
  table(2, 2) = Variant(0.0);
  table(2, 9) = Variant(R2(reliabilityFactor0_));
  double previous = reliabilityFactor0_;
  int k = 1;
  std::int32_t row = 2;
  for (const Misstatement& e : errors_) {
    if (ui.StatusCancelRequested()) {
      cancelled_ = true;
      break;
    }
    ++row;
    // stage runs from 1 to errors, so the progress reaches 100 on the last error; the loop body
    // runs only when errors is positive, so there is no division by zero.
    const std::int32_t stage = row - 2;
    ui.StatusShow(Msg(3102, "Stage ") + std::to_string(stage), std::string(),
                  static_cast<int>(Int(100.0 * stage / errors)));
    table(row, 2) = Variant(static_cast<double>(k));
    table(row, 3) = Variant(e.book);
    table(row, 4) = Variant(e.audited);
    table(row, 5) = Variant(e.difference);
    table(row, 6) = Variant(R2(e.taint));
    table(row, 8) = Variant(R2(si));
    // Rows for items above the interval or not above zero leave the factor, increment and
    // allowance cells empty, and k does not advance, as in Evaluate.
    if (e.book > si || e.book <= 0) {
      table(row, 7) = Variant(e.difference);
      continue;
    }
    const double f = ReliabilityFactor(k, risk);
    const double increment = R2(f - previous);
    table(row, 7) = Variant(R2(si * e.taint));
    table(row, 9) = Variant(R2(f));
    table(row, 10) = Variant(increment - 1);
    table(row, 11) = Variant(R2(si * e.taint * (increment - 1)));
    previous = f;
    ++k;
  }
  if (!cancelled_) {
    ++row;
    table(row, 1) = Variant(Msg(1803, "Totals"));
    table(row, 7) = Variant(R2(totalProjected_));
    table(row, 11) = Variant(R2(totalAllowance_));
  }
  // After a cancel the table has unused rows, so only the filled top rows are copied into a
  // smaller block before writing.
  output->SetValues(host::Area{1, 1, row, kCols}, table.Rows() == row ? table : [&] {
    Block part(row, kCols);
    for (std::int32_t r = 1; r <= row; ++r)
      for (std::int32_t c = 1; c <= kCols; ++c) part(r, c) = table(r, c);
    return part;
  }());
  output->SetStyle(host::Area{1, 1, 1, kCols}, host::StyleProperty::FontBold, Variant(true));
  output->SetStyle(host::Area{2, 3, row, 5}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  output->SetStyle(host::Area{2, 6, row, 6}, host::StyleProperty::NumberFormat, Variant("0.00"));
  output->SetStyle(host::Area{2, 7, row, 8}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  output->SetStyle(host::Area{2, 9, row, 10}, host::StyleProperty::NumberFormat, Variant("0.00"));
  output->SetStyle(host::Area{2, 11, row, 11}, host::StyleProperty::NumberFormat, Variant("#,##0.00"));
  // A cancelled evaluation leaves the partial table on the sheet but writes no summary.
  if (cancelled_) {
    Log("End: clsMUS.EvaluateSample cancelled");
    return false;
  }
  // The summary, two rows below the table.
  const std::int32_t top = row + 2;
  // The formats below rely on this order: top + 2 is the interval, top + 3 the risk as a fraction
  // (5 becomes 0.05, shown as 5.00%), and top + 4 to top + 8 the precision, allowance, projection
  // and limit amounts.
  const std::pair<std::string, Variant> summary[] = {
      {Msg(3103, "Book Value"), Variant(bookName)},
      {Msg(3104, "Audited Value"), Variant(auditedName)},
      {Msg(3105, "Sampling Interval"), Variant(R2(si))},
      {Msg(3106, "Risk"), Variant(R2(risk / 100))},
      {Msg(3107, "Basic Precision"), Variant(R2(basicPrecision_))},
      {Msg(3108, "Total Incremental Allowance"), Variant(R2(totalAllowance_))},
      {Msg(3109, "Allowance For Sampling Risk"), Variant(allowanceForSamplingRisk_)},
      {Msg(3110, "Total Projected Misstatement"), Variant(R2(totalProjected_))},
      {Msg(3111, "Upper Limit On Misstatement"), Variant(upperLimit_)},
      {Msg(3112, "Statistical Conclusion"),
       Variant(Msg(3113, "There is a ") + GeneralNumberText(100 - risk) +
               Msg(3114, "% confidence that the upper error limit on misstatement does not exceed ") +
               Format(upperLimit_, "#,##0.00"))},
  };
  constexpr std::int32_t kSummary = static_cast<std::int32_t>(std::size(summary));
  Block block(kSummary, 2);
  for (std::int32_t i = 1; i <= kSummary; ++i) {
    block(i, 1) = Variant(summary[i - 1].first);
    block(i, 2) = summary[i - 1].second;
  }
  output->SetValues(host::Area{top, 1, top + kSummary - 1, 2}, block);
  output->SetStyle(host::Area{top, 1, top + kSummary - 1, 1}, host::StyleProperty::FontBold, Variant(true));
  output->SetStyle(host::Area{top + 2, 2, top + 2, 2}, host::StyleProperty::NumberFormat, Variant("#,###.00"));
  output->SetStyle(host::Area{top + 3, 2, top + 3, 2}, host::StyleProperty::NumberFormat, Variant("0.00%"));
  output->SetStyle(host::Area{top + 4, 2, top + 8, 2}, host::StyleProperty::NumberFormat, Variant("#,###.00"));
  (void)sourceSheet;
  Log("End: clsMUS.EvaluateSample True");
  return true;
}

// Reads the members that the last evaluation left, so it describes that run; the row count is the
// number of overstatements found.
std::vector<std::string> clsMUS::EvaluationComment(const std::string& sourceSheet, const std::string& bookName,
                                                   const std::string& auditedName) const {
  return {Msg(1789, "From ") + sourceSheet,
          Msg(3115, "Book Value Column: ") + bookName,
          Msg(3116, "Audited Value Column: ") + auditedName,
          Msg(3117, "Sampling Interval: ") + GeneralNumberText(samplingInterval_),
          Msg(3118, "Risk: ") + GeneralNumberText(risk_),
          Msg(3119, "  BasicPrecision: ") + GeneralNumberText(R2(basicPrecision_)),
          Msg(3120, "+ Total Incremental Allowance For Projected Misstatement: ") + GeneralNumberText(R2(totalAllowance_)),
          Msg(3121, "= Allowance For Sampling Risk: ") + GeneralNumberText(allowanceForSamplingRisk_),
          Msg(3122, "+ Total Projected Misstatement: ") + GeneralNumberText(R2(totalProjected_)),
          Msg(3123, "= Upper Limit On Misstatement: ") + GeneralNumberText(upperLimit_),
          Msg(1796, "# Rows: ") + std::to_string(errors_.size())};
}

}  // namespace tf
