#include "addin/host/ArrayFunctions.h"

#include <algorithm>
#include <unordered_map>

namespace tf::host {

double ArrayFunctions::MedianOf(std::vector<double>& n) {
  if (n.empty()) return 0.0;
  const std::size_t mid = n.size() / 2;
  std::nth_element(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(mid), n.end());
  const double upper = n[mid];
  if (n.size() % 2 == 1) return upper;
  const double lower = *std::max_element(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2.0;
}

std::optional<double> ArrayFunctions::ModeOf(const std::vector<double>& n) {
  std::unordered_map<double, std::size_t> counts;
  counts.reserve(n.size());
  std::size_t best = 0;
  for (double x : n) best = std::max(best, ++counts[x == 0.0 ? 0.0 : x]);  // -0 and 0 are one value
  if (best < 2) return std::nullopt;
  // Among numbers of equal frequency the host reports the one that comes first.
  for (double x : n) {
    if (counts[x == 0.0 ? 0.0 : x] == best) return x;
  }
  return std::nullopt;
}

}  // namespace tf::host
