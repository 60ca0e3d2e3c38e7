#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/RandomGenerator.h"

namespace tf {
namespace {

TEST(RandomGenerator, TheSameSeedGivesTheSameSequence) {
  RandomGenerator a(7), b(7), c(8);
  std::vector<double> first, second, other;
  for (int i = 0; i < 20; ++i) {
    first.push_back(a.NextDouble());
    second.push_back(b.NextDouble());
    other.push_back(c.NextDouble());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  a.Seed(7);
  EXPECT_EQ(a.NextDouble(), first.front());
  for (double x : first) {
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
  }
}

TEST(RandomGenerator, WholeNumbersCoverTheirRangeAndNoMore) {
  RandomGenerator g(1);
  std::set<std::int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t x = g.NextInteger(-3, 3);
    ASSERT_GE(x, -3);
    ASSERT_LE(x, 3);
    seen.insert(x);
  }
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(g.NextInteger(5, 5), 5);
  const std::int64_t wide = g.NextInteger(INT64_MIN, INT64_MAX);  // the whole range: no overflow
  (void)wide;
}

}  // namespace
}  // namespace tf
