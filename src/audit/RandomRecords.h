#pragma once
// The draw of the random-record sample: n distinct sheet rows from low to high, in draw order.

#include <cstdint>
#include <functional>
#include <vector>

namespace tf {

// Each draw is u x (high - low + 1) + low rounded half to even, u uniform in [0, 1) from the
// program's generator seeded with `seed`; a row outside 1..high or drawn before is drawn
// again. n must not exceed high - low + 1 (the caller checks). `keepGoing`, when given, is asked
// every `every` draws with the number drawn so far; false stops the draw, which then returns the
// rows drawn before (the same first rows an uninterrupted draw gives).
std::vector<std::int32_t> DrawRecordNumbers(std::int32_t n, std::int32_t low, std::int32_t high, std::uint64_t seed,
                                            const std::function<bool(std::int32_t)>& keepGoing = {},
                                            std::int32_t every = 4096);

}  // namespace tf
