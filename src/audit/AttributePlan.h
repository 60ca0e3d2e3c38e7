#pragma once
// The attribute-sampling plan: the sample size for an expected error rate, a tolerable
// deviation rate and a risk, and the upper error limit for each number of deviations found.
// Rates are fractions (0.05), risks percents (5).

#include <optional>
#include <vector>

namespace tf {

struct AttributePlanRow {
  int errors = 0;
  double betaRisk = 0;  // uxBinomial(errors, n, tolerable rate)
  // The smallest candidate rate (0.250, 0.249 ... 0.001) whose chance of at most `errors`
  // deviations is still below the risk; nothing when even 0.250 is not (the limit is above).
  std::optional<double> upperErrorLimit;
};

class AttributePlan {
 public:
  static constexpr int kMaxSampleSize = 10000;
  static constexpr int kCandidates = 250;

  // k for a sample of n: n x expected + 0.5 rounded half to even.
  static int ExpectedDeviations(int n, double expectedRate);
  // The first n from 1 to 10,000 whose chance of at most ExpectedDeviations(n) deviations at
  // the tolerable rate is no more than the risk; 10,001 when none is.
  static int SampleSize(double expectedRate, double tolerableRate, double riskPercent);
  static std::optional<double> UpperErrorLimit(int errors, int n, double riskPercent);
  // Rows for 0 .. maxDeviations + 5 errors.
  static std::vector<AttributePlanRow> Grid(int n, int maxDeviations, double tolerableRate, double riskPercent);
};

}  // namespace tf
