#pragma once
// Rounding rules. The commands round half to even (VB's Round and CInt); the formula engine's
// ROUND rounds half away from zero as spreadsheets do. Both work on the decimal value the
// user sees (2.675 is "2.675", not 2.67499999...), so 2.675 to 2 decimals is 2.68 half to even
// and 2.665 is 2.66; 1.005 is 1.00 half to even and 1.01 away from zero. That decimal form has
// 15 significant digits: rounding beyond them returns the value unchanged. Negative decimals
// round to tens, hundreds ... (1250 to -2 is 1200 half to even). The result is never -0.
// Converting a fraction to a whole number the VB way (CInt, CLng) is RoundHalfEven(x).

namespace tf {

double RoundHalfEven(double value, int decimals = 0);
double RoundHalfAwayFromZero(double value, int decimals = 0);
double Fix(double value);  // drops the fraction: Fix(-2.5) = -2
double Int(double value);  // rounds down: Int(-2.5) = -3

}  // namespace tf
