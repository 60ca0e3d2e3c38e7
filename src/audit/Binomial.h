#pragma once
// The cumulative binomial probability the attribute-sampling plan is built on.

namespace tf {

// The probability of at most k deviations among n items when the population deviation rate
// is p: P(X <= k) for X ~ Binomial(n, p). 1 for k >= n, 0 for k < 0; p is taken within [0, 1].
// Computed through the regularised incomplete beta function, I(1 - p; n - k, k + 1), so that
// it stays accurate and quick for n in the tens of thousands.
double uxBinomial(int k, int n, double p);

}  // namespace tf
