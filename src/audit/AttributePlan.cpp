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
  // Scanning the candidates 0.250, 0.249 ... downward, the scan stops at the first rate whose
  // chance of at most `errors` deviations reaches the risk, and the limit is the candidate
  // before it. That chance falls as the rate rises, so the stop is found by halving: the
  // smallest candidate index i (rate (251 - i) / 1000) whose chance reaches the risk.
  const double risk = riskPercent / 100;
  const auto rate = [](int i) { return (kCandidates + 1 - i) / 1000.0; };
  int lo = 1, hi = kCandidates + 1;  // hi: no candidate reaches the risk
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (uxBinomial(errors, n, rate(mid)) >= risk) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  if (lo == 1) return std::nullopt;  // even 0.250 reaches the risk: the limit is above it
  return rate(lo - 1);               // with no stop at all, the last candidate, 0.001
}

std::vector<AttributePlanRow> AttributePlan::Grid(int n, int maxDeviations, double tolerableRate, double riskPercent) {
  std::vector<AttributePlanRow> rows;
  for (int k = 0; k <= maxDeviations + 5; ++k) {
    rows.push_back(AttributePlanRow{k, uxBinomial(k, n, tolerableRate), UpperErrorLimit(k, n, riskPercent)});
  }
  return rows;
}

}  // namespace tf
