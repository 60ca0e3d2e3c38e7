/*
 * Checks the Benford digit engine against values worked out by hand or recomputed here from log10
 * formulas. The areas covered are the expected-frequency table, digit extraction from amounts,
 * digit tests (counts, expected shares and mean absolute deviation), conformity bands, a profile
 * by signed value, duplicate statistics, round-number counting, and grouping of three-field rows.
 * Each test calls modBenford functions directly on small vectors, except one. That one reads a
 * fixture of 3000 file sizes and counts their first digits by a separate method.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "audit/modBenford.h"

namespace tf::test {
namespace {

using modBenford::DigitTest;

// The table is indexed [position][digit]. At position 1, digit 1 is log10(2), about 0.30103, and
// digit 0 is 0. Each of positions 1 to 5 must sum to 1.
TEST(BenfordTable, MatchesTheLogarithmicLawAtEveryPosition) {
  const auto& t = modBenford::BenfordTable();
  EXPECT_NEAR(t[1][1], 0.30103, 1e-5);
  EXPECT_NEAR(t[1][9], 0.04576, 1e-5);
  EXPECT_EQ(t[1][0], 0.0);
  // Published second-digit frequencies.
  EXPECT_NEAR(t[2][0], 0.11968, 1e-5);
  EXPECT_NEAR(t[2][9], 0.08500, 1e-5);
  EXPECT_NEAR(t[3][0], 0.10178, 1e-5);
  for (int p = 1; p <= 5; ++p) {
    double sum = 0;
    for (int d = 0; d <= 9; ++d) sum += t[static_cast<std::size_t>(p)][static_cast<std::size_t>(d)];
    EXPECT_NEAR(sum, 1.0, 1e-9) << "position " << p;
  }
}

TEST(BenfordDigits, ExtractedFromTheFourDecimalRendering) {
  struct Case {
    double amount;
    DigitTest test;
    int digit;
  };
  // 9.99996 rounds up to 10.0000 at four decimals, so its first digit is 1 and its second is 0. A
  // minus sign is ignored (-345.6 gives 3, 4, 34, 345). With fewer integer digits than asked,
  // fewer come back: 7.25 gives 7 for FirstTwo and 45.1 gives 45 for FirstThree. Amounts below 1
  // give 0.
  const Case cases[] = {
      {0.5, DigitTest::First, 0},          {9.99996, DigitTest::First, 1},   {9.99996, DigitTest::Second, 0},
      {7.25, DigitTest::Second, 0},        {7.25, DigitTest::LastTwo, 7},    {17.25, DigitTest::LastTwo, 25},
      {-345.6, DigitTest::First, 3},       {-345.6, DigitTest::Second, 4},   {-345.6, DigitTest::FirstTwo, 34},
      {-345.6, DigitTest::FirstThree, 345}, {7.25, DigitTest::FirstTwo, 7},   {45.1, DigitTest::FirstThree, 45},
      {0.3, DigitTest::LastTwo, 0},        {1234.5, DigitTest::LastTwo, 50}, {0.00001, DigitTest::First, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modBenford::DigitValue(c.test, c.amount), c.digit)
        << c.amount << " test " << static_cast<int>(c.test);
  }
  // Whole numbers: the rounded value's last digits.
  EXPECT_EQ(modBenford::DigitValue(DigitTest::LastTwo, 17.25, true), 17);
  // In whole-number mode the amount is rounded first: 7.5 becomes 8 and 17.25 becomes 17.
  EXPECT_EQ(modBenford::DigitValue(DigitTest::LastTwo, 7.5, true), 8);
}

TEST(BenfordDigitTest, ItemsOutsideTheTableStillCountInN) {
  const std::vector<double> amounts{0.5, 1.5, 2.5, 10};
  const auto r = modBenford::RunDigitTest(DigitTest::First, amounts);
  // 0.5 has first digit 0 and no row, yet n stays 4.
  EXPECT_EQ(r.n, 4);
  ASSERT_EQ(r.rows.size(), 9u);
  EXPECT_DOUBLE_EQ(r.rows[0].actual, 0.5);  // 1.5 and 10
  double sum = 0;
  for (const auto& row : r.rows) sum += row.actual;
  // So the shares sum to 3/4 rather than 1.
  EXPECT_DOUBLE_EQ(sum, 0.75);
}

TEST(BenfordDigitTest, FirstTwoAndThreeDigitsExpectBenfordsLawNotTheProductOfMarginals) {
  const std::vector<double> amounts{10, 10.5, 999, 123};
  const auto two = modBenford::RunDigitTest(DigitTest::FirstTwo, amounts);
  ASSERT_EQ(two.rows.size(), 90u);
  EXPECT_EQ(two.rows.front().digit, 10);
  EXPECT_NEAR(two.rows.front().expected, 0.041393, 1e-6);  // log10(1 + 1/10), not 0.0360
  // 10 and 10.5 both start with 10, and row 0 is digit 10.
  EXPECT_EQ(two.rows.front().count, 2);
  const auto three = modBenford::RunDigitTest(DigitTest::FirstThree, amounts);
  ASSERT_EQ(three.rows.size(), 900u);
  // Rows start at 100, so row 23 is digit 123.
  EXPECT_NEAR(three.rows[23].expected, std::log10(1.0 + 1.0 / 123), 1e-12);
  double sum = 0;
  for (const auto& row : three.rows) sum += row.expected;
  // The sum of log10(1 + 1/d) for d from 100 to 999 telescopes to log10(1000/100), which is 1.
  EXPECT_NEAR(sum, std::log10(1000.0 / 100.0), 1e-9);
}

TEST(BenfordDigitTest, SecondDigitZeroUsesThePublishedConstantAndLastTwoExpectsOnePercent) {
  const std::vector<double> amounts{7.25, 17.25, 100};
  const auto second = modBenford::RunDigitTest(DigitTest::Second, amounts);
  EXPECT_EQ(second.rows[0].expected, 0.11968);
  EXPECT_EQ(second.rows[0].count, 2);  // 7.25 and 100
  const auto last = modBenford::RunDigitTest(DigitTest::LastTwo, amounts);
  // Rows are indexed by the two-digit value 0 to 99: 17.25 lands in 25, 7.25 in 7 and 100 in 0.
  EXPECT_EQ(last.rows[25].count, 1);
  EXPECT_EQ(last.rows[7].count, 1);
  EXPECT_EQ(last.rows[0].count, 1);
  for (const auto& row : last.rows) EXPECT_EQ(row.expected, 0.01);
}

// File sizes of a real header tree: the leading digit found by repeated division, which
// shares nothing with the rendering the engine reads, and MADs computed once outside.
TEST(BenfordDigitTest, FirstDigitsAndMadOfARealDataSetMatchAnIndependentCount) {
  std::ifstream in(std::string(SourceDir()) + "/tests/fixtures/audit/include-file-sizes.csv");
  ASSERT_TRUE(in);
  std::string line;
  std::getline(in, line);
  std::vector<double> sizes;
  while (std::getline(in, line)) sizes.push_back(std::stod(line));
  ASSERT_EQ(sizes.size(), 3000u);
  int counts[10] = {};
  for (double s : sizes) {
    while (s >= 10) s = std::floor(s / 10);
    ++counts[static_cast<int>(s)];
  }
  const auto r = modBenford::RunDigitTest(DigitTest::First, sizes);
  double mad = 0;
  for (int d = 1; d <= 9; ++d) {
    EXPECT_EQ(r.rows[static_cast<std::size_t>(d - 1)].count, counts[d]) << "digit " << d;
    // MAD is the mean over digits 1 to 9 of |actual share − log10(1 + 1/d)|.
    mad += std::fabs(counts[d] / 3000.0 - std::log10(1.0 + 1.0 / d));
  }
  EXPECT_NEAR(r.mad, mad / 9, 1e-12);
  EXPECT_NEAR(r.mad, 0.025838520445638, 1e-12);
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::First, r.mad), modBenford::Conformity::Nonconformity);
  EXPECT_NEAR(modBenford::RunDigitTest(DigitTest::FirstTwo, sizes).mad, 0.00796759426973695, 1e-12);
}

TEST(BenfordConformity, ReadsThePublishedRanges) {
  using modBenford::Conformity;
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::First, 0.006), Conformity::Close);
  // 0.006 is still Close, so that band's upper bound is inclusive.
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::First, 0.0061), Conformity::Acceptable);
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::First, 0.013), Conformity::Marginal);
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::Second, 0.0125), Conformity::Nonconformity);
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::FirstTwo, 0.0015), Conformity::Acceptable);
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::FirstThree, 0.00049), Conformity::Marginal);
  // LastTwo has no conformity bands, whatever the MAD.
  EXPECT_EQ(modBenford::ConformityOf(DigitTest::LastTwo, 0.0), Conformity::NoRange);
}

TEST(BenfordProfile, BucketsBySignedValue) {
  const std::vector<double> amounts{-20, -5, 0, 0.005, 9.99, 10, 60};
  const auto p = modBenford::RunProfile(amounts);
  EXPECT_EQ(p.buckets[5].count, 1);
  EXPECT_EQ(p.buckets[4].count, 1);
  EXPECT_EQ(p.buckets[3].count, 1);
  EXPECT_EQ(p.buckets[2].count, 2);
  EXPECT_EQ(p.buckets[1].count, 2);
  EXPECT_EQ(p.buckets[6].count, 3);  // 0.005, 9.99, 10
  // The grand total is the signed sum: −20 − 5 + 0 + 0.005 + 9.99 + 10 + 60 = 54.995. The counts
  // checked add up to ten for seven amounts, so one amount can fall in more than one bucket.
  EXPECT_DOUBLE_EQ(p.grandTotal, 54.995);
}

TEST(BenfordDuplicates, OneItemAndThreeEqualItems) {
  const std::vector<double> one{42};
  const auto single = modBenford::BuildDuplicateList(one);
  // A single item is its own largest and gives factor 1.
  EXPECT_EQ(*modBenford::RelativeSizeFactor(single), 1.0);
  EXPECT_EQ(modBenford::NumberFrequencyFactor(single, 1).nff, 1.0);
  EXPECT_EQ(modBenford::TopDuplicates(single).size(), 1u);

  const std::vector<double> same{100, 100, 100};
  const auto triple = modBenford::BuildDuplicateList(same);
  // Three equal amounts occur three times, not twice, so the twice-list is empty.
  EXPECT_TRUE(modBenford::AmountsOccurringTwice(triple).empty());
  const auto nff = modBenford::NumberFrequencyFactor(triple, 3);
  // 1 − 3²/3² = 0, with one duplicated amount.
  EXPECT_EQ(nff.nff, 0.0);
  EXPECT_EQ(nff.duplications, 1);
  EXPECT_EQ(*modBenford::RelativeSizeFactor(triple), 1.0);
}

TEST(BenfordDuplicates, RanksByCountAndListsPairsOnly) {
  const std::vector<double> amounts{5, 3, 3, 9, 9, 9, 1, 20, 1};
  const auto list = modBenford::BuildDuplicateList(amounts);
  const auto top = modBenford::TopDuplicates(list);
  ASSERT_EQ(top.size(), 5u);
  EXPECT_EQ(top[0].amount, 9);
  EXPECT_EQ(top[0].count, 3);
  EXPECT_EQ(modBenford::AmountsOccurringTwice(list), (std::vector<double>{1, 3}));
  // Only amounts that occur more than once enter the sum: 3 twice, 1 twice and 9 three times give
  // 1 − (4 + 4 + 9)/9².
  EXPECT_DOUBLE_EQ(modBenford::NumberFrequencyFactor(list, 9).nff, 1.0 - (4 + 4 + 9) / 81.0);
  // Largest over second largest: 20/9.
  EXPECT_DOUBLE_EQ(*modBenford::RelativeSizeFactor(list), 20.0 / 9.0);
  // A second largest of zero has no ratio.
  const std::vector<double> zero{0, 5};
  EXPECT_FALSE(modBenford::RelativeSizeFactor(modBenford::BuildDuplicateList(zero)).has_value());
  std::vector<double> many;
  for (int i = 0; i < 40; ++i) many.push_back(i);
  // Forty distinct amounts are cut to thirty.
  EXPECT_EQ(modBenford::TopDuplicates(modBenford::BuildDuplicateList(many)).size(), 30u);
}

TEST(BenfordRoundNumbers, RoundedHalfToEvenBeforeTheRemainder) {
  const std::vector<double> multiples{100};
  const struct {
    double amount;
    bool round;
  } cases[] = {{250.4, false}, {1000.4, true}, {1000.5, true}, {1001.5, false}, {-300, true}, {49.6, false}};
  for (const auto& c : cases) {
    const std::vector<double> one{c.amount};
    EXPECT_EQ(modBenford::CountRoundNumbers(one, multiples), c.round ? 1 : 0) << c.amount;
  }
  const std::vector<double> amounts{25, 30, 7};
  const std::vector<double> several{25, 10, 0};
  // 25 and 30 each match some multiple, while 7 matches none. A multiple of 0 neither fails the
  // call nor adds to the count.
  EXPECT_EQ(modBenford::CountRoundNumbers(amounts, several), 2);
}

TEST(BenfordSameSame, GroupsEqualAndDifferingRows) {
  const std::vector<std::array<Variant, 3>> rows{
      {Variant("A"), Variant(1.0), Variant("x")}, {Variant("a"), Variant(1.0), Variant("x")},
      {Variant("A"), Variant(1.0), Variant("y")}, {Variant("B"), Variant(2.0), Variant("z")},
      {Variant("B"), Variant(2.0), Variant("z")}, {Variant("C"), Variant(3.0), Variant("q")}};
  const auto sss = modBenford::SameSameSame(rows);
  ASSERT_EQ(sss.size(), 2u);
  // "A" and "a" fall in one group, which keeps the first spelling. The number 1.0 becomes the key
  // "1", and the single C row is left out.
  EXPECT_EQ(sss[0].keys, (std::vector<std::string>{"A", "1", "x"}));
  EXPECT_EQ(sss[0].count, 2);
  EXPECT_EQ(sss[1].keys[0], "B");
  const auto ssd = modBenford::SameSameDifferent(rows);
  ASSERT_EQ(ssd.size(), 1u);
  EXPECT_EQ(ssd[0].keys, (std::vector<std::string>{"A", "1"}));
  EXPECT_EQ(ssd[0].count, 3);
  // Only A and 1 have differing third values (x and y): three rows with two distinct values. The B
  // rows all agree, so they are not listed.
  EXPECT_EQ(ssd[0].distinct, 2);
}

}  // namespace
}  // namespace tf::test
