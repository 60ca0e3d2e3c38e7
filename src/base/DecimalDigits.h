#pragma once
// A double as the decimal digits VB and the host show: at most 15 significant digits, taken
// from the exact binary value. Rounding to a number of decimals then works on these digits, so
// 2.675 rounds as the "2.675" the user sees and not as 2.67499999999999982236431605997495.

#include <string>

namespace tf {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros; empty for zero
  int point = 0;       // value = 0.<digits> x 10^point, so point is the count of integer digits

  bool IsZero() const { return digits.empty(); }
};

// Finite values only; significant is 1..17.
DecimalDigits ToDecimalDigits(double value, int significant = 15);

// Rounds to `decimals` digits after the point (negative: to tens, hundreds ...), ties to even
// or away from zero. A result of zero keeps the sign flag, which callers may ignore.
void RoundDecimalDigits(DecimalDigits& d, int decimals, bool halfEven);

// The nearest double to the digits.
double DecimalDigitsToDouble(const DecimalDigits& d);

}  // namespace tf
