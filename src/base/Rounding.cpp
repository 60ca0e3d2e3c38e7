#include "base/Rounding.h"

#include <cmath>

#include "base/DecimalDigits.h"

namespace tf {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double RoundDecimal(double value, int decimals, bool halfEven) {
  if (!std::isfinite(value) || value == 0) return value;
  // Fast path: when the scaled value is small and clearly away from a tie, the binary and the
  // decimal reading agree, and integer / power of ten gives the nearest double to the result.
  if (decimals >= 0 && decimals <= 22) {
    const double scaled = value * kPow10[decimals];
    if (std::fabs(scaled) < 1e9) {
      const double fl = std::floor(scaled);
      const double frac = scaled - fl;
      if (std::fabs(frac - 0.5) > 1e-6) {
        const double r = fl + (frac > 0.5 ? 1.0 : 0.0);
        return r == 0 ? 0.0 : r / kPow10[decimals];
      }
    }
  }
  DecimalDigits d = ToDecimalDigits(value, 15);
  // Rounding past the fifteenth significant digit changes nothing the user can see.
  if (static_cast<long>(d.point) + decimals >= 15) return value;
  RoundDecimalDigits(d, decimals, halfEven);
  return DecimalDigitsToDouble(d);
}

}  // namespace

double RoundHalfEven(double value, int decimals) { return RoundDecimal(value, decimals, true); }
double RoundHalfAwayFromZero(double value, int decimals) { return RoundDecimal(value, decimals, false); }

double Fix(double value) {
  const double r = std::trunc(value);
  return r == 0 ? 0.0 : r;
}

double Int(double value) {
  const double r = std::floor(value);
  return r == 0 ? 0.0 : r;
}

}  // namespace tf
