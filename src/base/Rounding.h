#pragma once
// Rounding rules. The commands round half to even (VB's Round and CInt); the formula engine's
// ROUND rounds half away from zero as spreadsheets do. Both work on the decimal value the
// user sees (2.675 is "2.675", not 2.67499999...), so 2.675 to 2 decimals is 2.68 half to even.

namespace tf {

double RoundHalfEven(double value, int decimals = 0);
double RoundHalfAwayFromZero(double value, int decimals = 0);
double Fix(double value);  // drops the fraction: Fix(-2.5) = -2
double Int(double value);  // rounds down: Int(-2.5) = -3

}  // namespace tf
