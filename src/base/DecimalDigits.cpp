#include "base/DecimalDigits.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace tf {

DecimalDigits ToDecimalDigits(double value, int significant) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  if (significant < 1) significant = 1;
  if (significant > 17) significant = 17;
  const double magnitude = value < 0 ? -value : value;
  char buf[48];
  // The shortest text that reads back as the value is the cheaper one to make. When it has no
  // more than 15 significant digits it is also the correctly rounded one: it lies within half a
  // binary step of the value, and decimals of 15 digits or fewer are spaced further apart than
  // a whole binary step, so no other one can be nearer. (Not so for subnormal numbers, whose
  // binary steps are coarser.)
  auto res = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific);
  if (significant <= 15 && magnitude >= std::numeric_limits<double>::min()) {
    int count = 0;
    for (const char* q = buf; q < res.ptr && *q != 'e'; ++q) count += *q >= '0' && *q <= '9';
    if (count > significant) res.ptr = nullptr;
  } else {
    res.ptr = nullptr;
  }
  // Otherwise scientific to_chars with a precision rounds the exact binary value correctly.
  if (res.ptr == nullptr) {
    res = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, significant - 1);
  }
  *res.ptr = '\0';
  const char* p = buf;
  std::string digits;
  digits.reserve(static_cast<std::size_t>(significant));
  while (*p && *p != 'e') {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
    ++p;
  }
  const int exp10 = (*p == 'e') ? std::atoi(p + 1) : 0;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  d.digits = std::move(digits);
  d.point = exp10 + 1;
  return d;
}

void RoundDecimalDigits(DecimalDigits& d, int decimals, bool halfEven) {
  if (d.IsZero()) return;
  const long keepLong = static_cast<long>(d.point) + decimals;
  const long len = static_cast<long>(d.digits.size());
  if (keepLong >= len) return;  // nothing beyond the rounding position
  if (keepLong < 0) {           // the first dropped digit is a leading zero
    d.digits.clear();
    d.point = 0;
    return;
  }
  const auto keep = static_cast<std::size_t>(keepLong);
  const char r = d.digits[keep];
  const bool tail = d.digits.size() > keep + 1;  // trailing zeros are stripped, so any tail is non-zero
  bool up;
  if (!halfEven) {
    up = r >= '5';
  } else if (r != '5') {
    up = r > '5';
  } else {
    const bool prevOdd = keep > 0 && ((d.digits[keep - 1] - '0') & 1);
    up = tail || prevOdd;
  }
  d.digits.resize(keep);
  if (up) {
    std::size_t i = keep;
    while (i > 0) {
      --i;
      if (d.digits[i] == '9') {
        d.digits[i] = '0';
      } else {
        ++d.digits[i];
        break;
      }
      if (i == 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
        break;
      }
    }
    if (keep == 0) {  // rounded up from below the first kept position
      d.digits.assign(1, '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

double DecimalDigitsToDouble(const DecimalDigits& d) {
  if (d.IsZero()) return 0.0;
  std::string text;
  text.reserve(d.digits.size() + 16);
  if (d.negative) text.push_back('-');
  text += "0.";
  text += d.digits;
  text += 'e';
  text += std::to_string(d.point);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace tf
