#pragma once
// The benchmark table, generated the same way here and in bench_data.py (a 32-bit linear
// congruential generator), so the engine and pandas sort the very same rows.
//   column 1: a region name (40 names, in lower, upper or title case)  - text key
//   column 2: a whole number 0..999                                     - number key
//   column 3: a code "C0" .. "C4999"                                    - text key
//   columns 4..20: in turn an amount with two decimals, a date serial, a short text.

#include <cstdint>

#include "base/Block.h"

namespace tf::bench {

constexpr std::int32_t kBenchRows = 65536;
constexpr std::int32_t kBenchCols = 20;

// The table as host values (dates as Date values).
Block MakeBenchTable(std::int32_t rows = kBenchRows, std::int32_t cols = kBenchCols);

}  // namespace tf::bench
