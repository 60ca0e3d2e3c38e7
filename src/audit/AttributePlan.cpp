#include "audit/AttributePlan.h"

#include "audit/Binomial.h"
#include "base/Rounding.h"

namespace tf {

int AttributePlan::ExpectedDeviations(int n, double expectedRate) {
  return static_cast<int>(RoundHalfEven(n * expectedRate + 0.5));
}

int AttributePlan::SampleSize(double expectedRate, double tolerableRate, double riskPercent) {
  for (int n = 1; n <= kMaxSampleSize; ++n) {
    if (uxBinomial(ExpectedDeviations(n, expectedRate), n, tolerableRate) <= riskPercent / 100) return n;
  }
  return kMaxSampleSize + 1;
}

std::optional<double> AttributePlan::UpperErrorLimit(int errors, int n, double riskPercent) {
  std::optional<double> before;
  for (int i = 1; i <= kCandidates; ++i) {
    const double rate = (kCandidates + 1 - i) / 1000.0;
    if (uxBinomial(errors, n, rate) >= riskPercent / 100) return before;
    before = rate;
  }
  return before;  // even 0.001 leaves a smaller chance than the risk
}

std::vector<AttributePlanRow> AttributePlan::Grid(int n, int maxDeviations, double tolerableRate, double riskPercent) {
  std::vector<AttributePlanRow> rows;
  for (int k = 0; k <= maxDeviations + 5; ++k) {
    rows.push_back(AttributePlanRow{k, uxBinomial(k, n, tolerableRate), UpperErrorLimit(k, n, riskPercent)});
  }
  return rows;
}

}  // namespace tf
