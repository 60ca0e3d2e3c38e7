/*
 * Builds a table for the engine benchmarks that is the same for the same rows and cols, because a
 * private linear congruential generator starts from a fixed seed for every call. Each row draws
 * its cells in order: a region word in one of three casings, a whole number 0-999, a "C" code,
 * then columns from 4 onward that cycle, by column index mod 3, through amounts with cents, date
 * serials and "t" texts.
 */
#include "BenchData.h"

#include <string>

namespace tf::bench {

namespace {
class Lcg {
 public:
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The new state is returned without its low 8 bits, leaving a 24-bit value.
    return state_ >> 8;
  }
  // The result lies in 0..n-1; n must not be zero.
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint32_t state_ = 12345u;
};

const char* const kRegions[40] = {
    "north", "south", "east", "west", "central", "alpha", "bravo", "charlie", "delta", "echo",
    "foxtrot", "golf", "hotel", "india", "juliet", "kilo", "lima", "mike", "november", "oscar",
    "papa", "quebec", "romeo", "sierra", "tango", "uniform", "victor", "whiskey", "xray", "yankee",
    "zulu", "amber", "beige", "coral", "denim", "ebony", "fern", "gold", "hazel", "ivory"};

// Words are lowercase ASCII: how 0 keeps them, 1 uppercases every letter, 2 only the first, so
// "delta" gives "delta", "DELTA" or "Delta".
std::string Cased(const char* word, std::uint32_t how) {
  std::string s = word;
  if (how == 1) {
    for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
  } else if (how == 2) {
    s[0] = static_cast<char>(s[0] - 'a' + 'A');
  }
  return s;
}
// "C123": built by appending, which GCC 12 does not misreport as an overlapping copy.
std::string Prefixed(char prefix, std::uint32_t n) {
  std::string s(1, prefix);
  s += std::to_string(n);
  return s;
}
}  // namespace

Block MakeBenchTable(std::int32_t rows, std::int32_t cols) {
  Lcg rng;
  Block b(rows, cols);
  for (std::int32_t r = 1; r <= rows; ++r) {
    const std::uint32_t region = rng.Below(40);
    const std::uint32_t how = rng.Below(3);
    b(r, 1) = Variant(Cased(kRegions[region], how));
    b(r, 2) = Variant(static_cast<double>(rng.Below(1000)));
    b(r, 3) = Variant(Prefixed('C', rng.Below(5000)));
    for (std::int32_t c = 4; c <= cols; ++c) {
      const std::uint32_t x = rng.Below(1000000);
      // Column 4 gives 1, so with x = 123456 it holds 1234.56; column 5 holds date serial 40000 +
      // 3456 = 43456; column 6 holds "t23456".
      switch (c % 3) {
        case 1: b(r, c) = Variant(static_cast<double>(x) / 100.0); break;
        case 2: b(r, c) = Variant::Date(40000.0 + static_cast<double>(x % 6000)); break;
        default: b(r, c) = Variant(Prefixed('t', x % 100000)); break;
      }
    }
  }
  return b;
}

}  // namespace tf::bench
