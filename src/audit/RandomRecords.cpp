#include "audit/RandomRecords.h"

#include <unordered_set>

#include "base/RandomGenerator.h"
#include "base/Rounding.h"

namespace tf {

std::vector<std::int32_t> DrawRecordNumbers(std::int32_t n, std::int32_t low, std::int32_t high, std::uint64_t seed) {
  std::vector<std::int32_t> drawn;
  if (n < 1 || low > high || n > high - low + 1) return drawn;
  RandomGenerator random(seed);
  std::unordered_set<std::int32_t> seen;  // the same answer as searching the list, without its cost
  drawn.reserve(static_cast<std::size_t>(n));
  const double width = static_cast<double>(high) - low + 1;
  while (static_cast<std::int32_t>(drawn.size()) < n) {
    const double r = RoundHalfEven(random.NextDouble() * width + low);
    if (r < 1 || r > high) continue;
    const auto row = static_cast<std::int32_t>(r);
    if (!seen.insert(row).second) continue;
    drawn.push_back(row);
  }
  return drawn;
}

}  // namespace tf
