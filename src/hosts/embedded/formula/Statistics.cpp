/*
 * Reduces lists of numbers to the statistics behind aggregate worksheet functions, each returning
 * a Variant that holds a number or a spreadsheet error. It also supplies the standard normal
 * distribution, its density and its inverse. The helpers that reorder their input take the vector
 * by value and sort or partition that copy, and QuartileOf hands its work to PercentileOf. Empty
 * lists give 0, #DIV/0! or #NUM!, depending on the function.
 */
#include "hosts/embedded/formula/Statistics.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "hosts/embedded/formula/Coerce.h"

namespace tf::formula {

Variant SumOf(const std::vector<double>& xs) {
  double total = 0.0;
  for (double x : xs) total = CleanSum(total, x);
  return NumberResult(total);
}

Variant MeanOf(const std::vector<double>& xs) {
  if (xs.empty()) return Variant::Error(ErrorCode::Div0);
  double total = 0.0;
  for (double x : xs) total = CleanSum(total, x);
  return NumberResult(total / static_cast<double>(xs.size()));
}

Variant ProductOf(const std::vector<double>& xs) {
  // An empty product is 0 here, not 1; the minimum and maximum of nothing are likewise 0.
  if (xs.empty()) return Variant(0.0);
  double p = 1.0;
  for (double x : xs) p *= x;
  return NumberResult(p);
}

Variant MinOf(const std::vector<double>& xs) {
  if (xs.empty()) return Variant(0.0);
  return NumberResult(*std::min_element(xs.begin(), xs.end()));
}

Variant MaxOf(const std::vector<double>& xs) {
  if (xs.empty()) return Variant(0.0);
  return NumberResult(*std::max_element(xs.begin(), xs.end()));
}

Variant MedianOf(std::vector<double> xs) {
  if (xs.empty()) return Variant::Error(ErrorCode::Num);
  std::sort(xs.begin(), xs.end());
  const std::size_t n = xs.size();
  // An even count averages the middle two: four numbers give (xs[1] + xs[2]) / 2.
  return NumberResult(n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2.0);
}

Variant ModeOf(const std::vector<double>& xs) {
  std::unordered_map<double, std::size_t> counts;
  // -0.0 is folded into 0.0 so that both count under one key.
  for (double x : xs) ++counts[x == 0.0 ? 0.0 : x];
  // Starting best at 1 demands a repeated value; without one the result is #N/A.
  std::size_t best = 1;
  double mode = 0.0;
  // Walking in input order with a strict > makes the earliest value to reach the top count win
  // ties: {1, 2, 2, 1} gives 1.
  for (double x : xs) {
    const std::size_t c = counts[x == 0.0 ? 0.0 : x];
    if (c > best) {
      best = c;
      mode = x;
    }
  }
  if (best < 2) return Variant::Error(ErrorCode::NA);
  return NumberResult(mode);
}

Variant VarianceOf(const std::vector<double>& xs, bool sample, bool root) {
  const std::size_t n = xs.size();
  if (n == 0 || (sample && n < 2)) return Variant::Error(ErrorCode::Div0);
  // Deviations from the mean, for accuracy with large values.
  double mean = 0.0;
  for (double x : xs) mean += x;
  mean /= static_cast<double>(n);
  double ss = 0.0;
  // Sample variance divides by n - 1, and root gives the standard deviation. For {2, 4, 6}: mean
  // 4, squares summing to 8, sample variance 4, deviation 2.
  for (double x : xs) ss += (x - mean) * (x - mean);
  const double var = ss / static_cast<double>(sample ? n - 1 : n);
  return NumberResult(root ? std::sqrt(var) : var);
}

Variant KthOf(std::vector<double> xs, double k, bool largest) {
  // A fractional k rounds up, so 1.2 asks for the 2nd. nth_element orders only what the answer
  // needs: the 2nd largest of {5, 1, 3} is 3.
  k = std::ceil(k);
  if (xs.empty() || k < 1 || k > static_cast<double>(xs.size())) return Variant::Error(ErrorCode::Num);
  const auto at = static_cast<std::size_t>(k - 1);
  if (largest) {
    std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(at), xs.end(), std::greater<>());
  } else {
    std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(at), xs.end());
  }
  return NumberResult(xs[at]);
}

Variant PercentileOf(std::vector<double> xs, double p, bool exclusive) {
  const auto n = static_cast<double>(xs.size());
  if (xs.empty() || p < 0 || p > 1) return Variant::Error(ErrorCode::Num);
  std::sort(xs.begin(), xs.end());
  // The rank of p among the sorted numbers, from 1: (n - 1)p + 1 inclusive, (n + 1)p exclusive.
  const double rank = exclusive ? (n + 1) * p : (n - 1) * p + 1;
  // Only the exclusive rank can fall outside 1..n: n = 3 with p = 0.2 gives 0.8, so #NUM!.
  if (exclusive && (rank < 1 || rank > n)) return Variant::Error(ErrorCode::Num);
  const double below = std::floor(rank);
  const auto i = static_cast<std::size_t>(below);
  // When the rank reaches n there is no neighbour above it, and the answer is the largest number.
  if (i >= xs.size()) return NumberResult(xs.back());
  const double fraction = rank - below;
  // Interpolates between neighbours: n = 5 with p = 0.3 gives rank 2.2, so xs[1] + 0.2 * (xs[2] -
  // xs[1]).
  return NumberResult(xs[i - 1] + fraction * (xs[i] - xs[i - 1]));
}

Variant QuartileOf(std::vector<double> xs, double quart, bool exclusive) {
  quart = std::trunc(quart);
  // The quarter is truncated first. Inclusive accepts 0..4 and exclusive 1..3, passed on as p =
  // quart / 4.
  if (quart < (exclusive ? 1 : 0) || quart > (exclusive ? 3 : 4)) return Variant::Error(ErrorCode::Num);
  return PercentileOf(std::move(xs), quart / 4.0, exclusive);
}

// Standard normal cumulative probability, computed from the complementary error function.
double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

double NormalPdf(double z) { return std::exp(-0.5 * z * z) / std::sqrt(2.0 * 3.14159265358979323846); }

// Rational approximations over three regions split at low: the lower tail in q = sqrt(-2 ln p) and
// the centre in r = (p - 0.5)^2. The upper tail reuses the lower-tail form on 1 - p, with the sign
// flipped.
double NormalInverse(double p) {
  static constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                 1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  static constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                 6.680131188771972e+01,  -1.328068155288572e+01};
  static constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                 -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  static constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                 3.754408661907416e+00};
  constexpr double low = 0.02425;
  double x = 0.0;
  if (p < low) {
    const double q = std::sqrt(-2 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  } else if (p <= 1 - low) {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
  } else {
    const double q = std::sqrt(-2 * std::log(1 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
  }
  // One Halley step brings the approximation to full double precision.
  const double e = NormalCdf(x) - p;
  // Multiplying by sqrt(2π)·exp(x²/2) divides e by the density at x, so u is the Newton step; the
  // divisor on the next line adds Halley's correction.
  const double u = e * std::sqrt(2 * 3.14159265358979323846) * std::exp(x * x / 2);
  return x - u / (1 + x * u / 2);
}

}  // namespace tf::formula
