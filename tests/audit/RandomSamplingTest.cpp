#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audit/AttributePlan.h"
#include "audit/Binomial.h"
#include "audit/RandomRecords.h"

namespace tf::test {
namespace {

// The binomial tail summed term by term in log space, as an independent reference.
double DirectBinomial(int k, int n, double p) {
  long double sum = 0;
  for (int i = 0; i <= k; ++i) {
    const long double logTerm = std::lgamma(n + 1.0L) - std::lgamma(i + 1.0L) - std::lgamma(n - i + 1.0L) +
                                i * std::log(static_cast<long double>(p)) + (n - i) * std::log1p(-static_cast<long double>(p));
    sum += std::exp(logTerm);
  }
  return static_cast<double>(sum);
}

TEST(Binomial, AgreesWithTheSumOfItsTerms) {
  EXPECT_NEAR(uxBinomial(0, 100, 0.05), std::pow(0.95, 100), 1e-15);
  const struct { int k, n; double p; } cases[] = {
      {1, 10, 0.3}, {5, 50, 0.1}, {12, 200, 0.07}, {40, 1000, 0.05}, {0, 10000, 0.0003},
      {260, 10000, 0.025}, {2500, 10000, 0.25}, {2400, 10000, 0.25}, {9999, 10000, 0.5}, {3, 7, 0.999}};
  for (const auto& c : cases) {
    const double expected = DirectBinomial(c.k, c.n, c.p);
    EXPECT_NEAR(uxBinomial(c.k, c.n, c.p), expected, 1e-12 + 1e-10 * expected) << c.k << " " << c.n << " " << c.p;
  }
  // Ends of the range.
  EXPECT_EQ(uxBinomial(5, 5, 0.5), 1.0);
  EXPECT_EQ(uxBinomial(-1, 5, 0.5), 0.0);
  EXPECT_EQ(uxBinomial(0, 5, 0.0), 1.0);
  EXPECT_EQ(uxBinomial(4, 5, 1.0), 0.0);
}

TEST(AttributePlan, SampleSizesOfThePublishedTables) {
  // Published attribute-sampling sample sizes (expected rate, tolerable rate, risk).
  const struct { double expected, tolerable, risk; int size; } cases[] = {
      {0, 0.05, 5, 59}, {0, 0.10, 5, 29}, {0, 0.10, 10, 22}, {0, 0.05, 10, 45},
      {0, 0.02, 5, 149}, {0.01, 0.05, 5, 93}};
  for (const auto& c : cases) {
    EXPECT_EQ(AttributePlan::SampleSize(c.expected, c.tolerable, c.risk), c.size) << c.expected << " " << c.tolerable;
  }
  // Expected rate 0: 0.5 rounds to 0, so the size is the first n with (1 - T)^n <= R.
  EXPECT_EQ(AttributePlan::ExpectedDeviations(30, 0), 0);
  EXPECT_EQ(AttributePlan::ExpectedDeviations(100, 0.01), 2);  // 1.5 rounds to 2
  EXPECT_EQ(AttributePlan::SampleSize(0.05, 0.04, 5), AttributePlan::kMaxSampleSize + 1);  // never reached
}

TEST(AttributePlan, UpperLimitsAtOneHundredItems) {
  // Published upper deviation limits at 5% risk for a sample of 100: 3.0%, 4.7%, 6.2%, 7.6%.
  const auto rows = AttributePlan::Grid(100, 0, 0.05, 5);
  ASSERT_EQ(rows.size(), 6u);
  const double limits[] = {0.030, 0.047, 0.062, 0.076};
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(rows[static_cast<std::size_t>(k)].upperErrorLimit);
    EXPECT_NEAR(*rows[static_cast<std::size_t>(k)].upperErrorLimit, limits[k], 1e-12) << k;
  }
  EXPECT_NEAR(rows[0].betaRisk, std::pow(0.95, 100), 1e-15);
  EXPECT_FALSE(AttributePlan::UpperErrorLimit(30, 100, 5));  // above 25%: no candidate
}

TEST(RandomRecords, DistinctRepeatableRowsInTheRange) {
  const auto all = DrawRecordNumbers(9, 2, 10, 42);
  std::vector<std::int32_t> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));  // n = range: every row once
  EXPECT_EQ(DrawRecordNumbers(9, 2, 10, 42), all);
  const auto some = DrawRecordNumbers(50, 100, 5000, 7);
  EXPECT_EQ(some, DrawRecordNumbers(50, 100, 5000, 7));
  EXPECT_NE(some, DrawRecordNumbers(50, 100, 5000, 8));
  for (std::int32_t r : some) {
    EXPECT_GE(r, 100);
    EXPECT_LE(r, 5000);
  }
  EXPECT_EQ(std::set<std::int32_t>(some.begin(), some.end()).size(), 50u);
  EXPECT_TRUE(DrawRecordNumbers(10, 2, 10, 1).empty());  // more than the range holds
}

TEST(RandomRecords, AStoppedDrawKeepsTheRowsDrawnBeforeIt) {
  const auto full = DrawRecordNumbers(500, 2, 1000, 11);
  int polls = 0;
  std::int32_t told = 0;
  const auto part = DrawRecordNumbers(500, 2, 1000, 11, [&](std::int32_t drawn) {
    EXPECT_LT(drawn, (polls + 1) * 10);  // asked every ten tries
    told = drawn;
    return ++polls < 5;
  }, 10);
  EXPECT_EQ(polls, 5);
  ASSERT_EQ(static_cast<std::int32_t>(part.size()), told);
  ASSERT_GT(told, 30);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), full.begin()));  // the same first rows
}

}  // namespace
}  // namespace tf::test
