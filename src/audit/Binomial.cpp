/*
 * Computes the cumulative binomial probability through the regularised incomplete beta function.
 * uxBinomial settles the edge cases and then calls RegularizedBeta, which builds the beta
 * prefactor in logarithms and picks the faster-converging side of the symmetry, and BetaFraction
 * evaluates the continued fraction by the modified Lentz method.
 */
#include "audit/Binomial.h"

#include <cmath>

namespace tf {

namespace {

// The continued fraction of the incomplete beta function (modified Lentz).
double BetaFraction(double a, double b, double x) {
  constexpr int kMaxIterations = 100000;
  constexpr double kEpsilon = 1e-16;
  constexpr double kTiny = 1e-300;
  const double qab = a + b, qap = a + 1, qam = a - 1;
  double c = 1;
  double d = 1 - qab * x / qap;
  // A denominator near zero is lifted to kTiny so that the division 1 / d stays finite.
  if (std::fabs(d) < kTiny) d = kTiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= kMaxIterations; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = 1 + aa / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    // Stops once a pair of terms changes h by less than kEpsilon; after kMaxIterations the last h
    // is returned as it stands.
    if (std::fabs(del - 1) < kEpsilon) break;
  }
  return h;
}

// I_x(a, b) for a, b > 0 and x in [0, 1].
double RegularizedBeta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const double front =
      std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
  // Below (a + 1) / (a + b + 2) the fraction in x converges quickly; above it, I_x(a, b) = 1 -
  // I_{1-x}(b, a) is used instead.
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

}  // namespace

double uxBinomial(int k, int n, double p) {
  if (k < 0 || n < 0) return 0;
  if (k >= n) return 1;
  if (std::isnan(p)) return 0;
  if (p <= 0) return 1;
  if (p >= 1) return 0;
  const double result = RegularizedBeta(static_cast<double>(n - k), static_cast<double>(k) + 1, 1 - p);
  return result < 0 ? 0 : (result > 1 ? 1 : result);
}

}  // namespace tf
