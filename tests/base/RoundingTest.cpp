#include <gtest/gtest.h>

#include <cmath>

#include "base/Rounding.h"

namespace tf {
namespace {

struct RoundCase {
  double value;
  int decimals;
  double halfEven;
  double halfAway;
};

TEST(Rounding, OnTheDecimalValueTheUserSees) {
  const RoundCase cases[] = {
      {0.5, 0, 0, 1},          {1.5, 0, 2, 2},          {2.5, 0, 2, 3},          {-0.5, 0, 0, -1},
      {-1.5, 0, -2, -2},       {-2.5, 0, -2, -3},       {0.49999999, 0, 0, 0},   {2.675, 2, 2.68, 2.68},
      {2.665, 2, 2.66, 2.67},  {1.005, 2, 1.0, 1.01},   {-1.005, 2, -1.0, -1.01}, {0.125, 2, 0.12, 0.13},
      {0.135, 2, 0.14, 0.14},  {1000.5, 0, 1000, 1001}, {1001.5, 0, 1002, 1002}, {1000.4, 0, 1000, 1000},
      {1250, -2, 1200, 1300},  {1350, -2, 1400, 1400},  {1234.5678, -2, 1200, 1200},
      {123456789.125, 2, 123456789.12, 123456789.13},   {9.99996, 4, 10, 10},    {1e20, 2, 1e20, 1e20},
      {0.1 + 0.2, 20, 0.1 + 0.2, 0.1 + 0.2},             {12.345, 1, 12.3, 12.3}, {-7.25, 1, -7.2, -7.3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value, c.decimals), c.halfEven) << c.value << " to " << c.decimals;
    EXPECT_EQ(RoundHalfAwayFromZero(c.value, c.decimals), c.halfAway) << c.value << " to " << c.decimals;
  }
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5)));  // no negative zero
  EXPECT_FALSE(std::signbit(RoundHalfEven(-0.001, 2)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(NAN, 2)));
  EXPECT_EQ(RoundHalfEven(INFINITY, 2), INFINITY);
}

TEST(Rounding, FixAndInt) {
  EXPECT_EQ(Fix(-2.5), -2);
  EXPECT_EQ(Int(-2.5), -3);
  EXPECT_EQ(Fix(2.7), 2);
  EXPECT_EQ(Int(2.7), 2);
  EXPECT_EQ(Int(-0.5), -1);
  EXPECT_FALSE(std::signbit(Fix(-0.5)));
  EXPECT_EQ(Int(1e300), 1e300);
}

}  // namespace
}  // namespace tf
