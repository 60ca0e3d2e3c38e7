#include "base/DecimalDigits.h"

#include <charconv>
#include <cstdlib>

namespace tf {

DecimalDigits ToDecimalDigits(double value, int significant) {
  DecimalDigits d;
  d.negative = value < 0;
  if (value == 0) return d;
  if (significant < 1) significant = 1;
  if (significant > 17) significant = 17;
  // Scientific to_chars rounds the exact binary value correctly, giving d.ddd...e+XX.
  char buf[48];
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, value < 0 ? -value : value,
                                 std::chars_format::scientific, significant - 1);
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
