#include "audit/RandomRecords.h"

#include <unordered_set>

#include "base/RandomGenerator.h"
#include "base/Rounding.h"

namespace tf {

std::vector<std::int32_t> DrawRecordNumbers(std::int32_t n, std::int32_t low, std::int32_t high, std::uint64_t seed,
                                            const std::function<bool(std::int32_t)>& keepGoing, std::int32_t every) {
  std::vector<std::int32_t> drawn;
  if (n < 1 || low > high || n > high - low + 1) return drawn;
  RandomGenerator random(seed);
  std::unordered_set<std::int32_t> seen;  // the same answer as searching the list, without its cost
  drawn.reserve(static_cast<std::size_t>(n));
  const double width = static_cast<double>(high) - low + 1;
  if (every < 1) every = 1;
  std::int64_t tries = 0;
  while (static_cast<std::int32_t>(drawn.size()) < n) {
    // Counted in tries, not rows: near the end of a full range most tries are repeats.
    if (keepGoing && ++tries % every == 0 && !keepGoing(static_cast<std::int32_t>(drawn.size()))) break;
    const double r = RoundHalfEven(random.NextDouble() * width + low);
    if (r < 1 || r > high) continue;
    const auto row = static_cast<std::int32_t>(r);
    if (!seen.insert(row).second) continue;
    drawn.push_back(row);
  }
  return drawn;
}

}  // namespace tf
