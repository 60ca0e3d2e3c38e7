#include <gtest/gtest.h>

#include "base/RandomGenerator.h"
#include "query/TextMeasures.h"

namespace tf::test {
namespace {

TEST(TextMeasures, NormalisedTexts) {
  EXPECT_EQ(NormalizeMatchText("Smith, J."), "SMITHJ");
  EXPECT_EQ(NormalizeMatchText("SMITH J"), "SMITHJ");
  EXPECT_EQ(NormalizeMatchText("Café 42-b"), "CAF42B");  // accented letters dropped
  EXPECT_EQ(LevenshteinDistance(NormalizeMatchText("Smith, J."), NormalizeMatchText("SMITH J")), 0);
}

TEST(TextMeasures, FactorsAndDistances) {
  const std::string ltd = NormalizeMatchText("ACME LTD");
  const std::string limited = NormalizeMatchText("ACME LIMITED");
  EXPECT_EQ(ltd, "ACMELTD");
  EXPECT_DOUBLE_EQ(LeftToRightFactor(ltd, limited), 5.0 / 7.0);
  EXPECT_DOUBLE_EQ(RightToLeftFactor(ltd, limited), 1.0 / 7.0);  // "D"
  EXPECT_EQ(LevenshteinDistance(ltd, limited), 4);
  // An empty side: factors 0, the distance the other's length.
  EXPECT_EQ(LeftToRightFactor("", "ABC"), 0.0);
  EXPECT_EQ(RightToLeftFactor("ABC", ""), 0.0);
  EXPECT_EQ(LevenshteinDistance("", "ABC"), 3);
  EXPECT_EQ(LevenshteinDistance("ABC", ""), 3);
  EXPECT_EQ(LevenshteinDistance("KITTEN", "SITTING"), 3);
}

TEST(TextMeasures, BitParallelDistanceEqualsTheTable) {
  RandomGenerator random(18);
  const auto text = [&](int maxLength) {
    std::string s(static_cast<std::size_t>(random.NextInteger(0, maxLength)), 'A');
    for (char& c : s) c = static_cast<char>('A' + random.NextInteger(0, 3));  // few letters: many matches
    return s;
  };
  for (int i = 0; i < 3000; ++i) {
    const std::string a = text(i % 3 == 0 ? 90 : 40);  // some beyond one machine word
    const std::string b = text(40);
    const int expected = LevenshteinReference(a, b);
    ASSERT_EQ(LevenshteinDistance(a, b), expected) << a << " / " << b;
    const LevenshteinPattern p(a);
    for (int limit : {0, 2, 6, 100}) {
      const int d = p.Distance(b, limit);
      if (expected <= limit) {
        ASSERT_EQ(d, expected) << a << " / " << b << " limit " << limit;
      } else {
        ASSERT_GT(d, limit) << a << " / " << b << " limit " << limit;
      }
    }
  }
}

}  // namespace
}  // namespace tf::test
