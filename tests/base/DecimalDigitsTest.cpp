#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DecimalDigits.h"

namespace tf {
namespace {

// The digits as scientific to_chars with a precision gives them: the correctly rounded ones.
DecimalDigits Reference(double value, int significant) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, significant - 1);
  *res.ptr = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  d.digits = digits;
  d.point = std::atoi(p + 1) + 1;
  return d;
}

// Values whose shortest text is longer than the digits asked for, values on a rounding tie of
// the decimal text, values near powers of ten and of two, the smallest and largest doubles.
TEST(DecimalDigitsTest, AgreesWithCorrectRoundingAtEveryPrecision) {
  std::vector<double> values = {0.1 + 0.2, 1.0 / 3.0, 2.675, 9.995, 0.5, 1.5, 2.5, 999999999999999.9, 1e15,
                                999.9999999999999, 1000.0000000000001, 9007199254740993.0, 4.35, 1.005, 123456.789,
                                5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 0.000123456789012345678,
                                -7.125, -0.30000000000000004, 100.0, 1e22, 1e23, 8.41e21, 5.0e-5};
  // A deterministic spread: amounts with cents, thirds, and values straddling powers of two.
  for (int i = 1; i < 3000; ++i) {
    values.push_back(static_cast<double>(i * 7919 % 2000000) / 100.0 - 5000.0);
    values.push_back(static_cast<double>(i) / 3.0);
    values.push_back(std::ldexp(1.0, i % 120 - 60) * (1.0 + 1.0 / i));
  }
  for (double v : values) {
    for (int s : {1, 2, 3, 6, 10, 14, 15, 16, 17}) {
      const DecimalDigits want = Reference(v, s);
      const DecimalDigits got = ToDecimalDigits(v, s);
      ASSERT_EQ(got.digits, want.digits) << v << " at " << s;
      ASSERT_EQ(got.point, want.point) << v << " at " << s;
      ASSERT_EQ(got.negative, want.negative) << v << " at " << s;
    }
  }
}

}  // namespace
}  // namespace tf
