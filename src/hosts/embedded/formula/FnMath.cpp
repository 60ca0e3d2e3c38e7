// Math functions: ABS, INT, ROUND and its kin, MOD, SQRT, POWER, EXP, LN, LOG, LOG10, SIGN,
// CEILING and FLOOR (with their .MATH and .PRECISE forms), MROUND, QUOTIENT, EVEN, ODD, GCD,
// LCM, FACT, COMBIN, the trigonometric functions, PI, DEGREES, RADIANS, RAND, RANDBETWEEN.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/RandomGenerator.h"
#include "base/Rounding.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// The number as the user sees it: rounded to 15 significant digits, so that 3.0000000000000004
// (a product's representation noise) rounds down to 3, not up to 4.
double Visible(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return std::strtod(buf, nullptr);
}

// Rounds to digits decimals away from zero (up) or toward zero (down).
double RoundDirected(double x, double digits, bool away) {
  if (!std::isfinite(x) || x == 0.0) return x;
  if (digits > 15) digits = 15;
  if (digits < -308) return 0.0;
  const int d = static_cast<int>(digits);
  const double scale = std::pow(10.0, std::abs(d));
  double y = d >= 0 ? Visible(x * scale) : Visible(x / scale);
  y = away ? (y < 0 ? -std::ceil(-y) : std::ceil(y)) : std::trunc(y);
  return d >= 0 ? y / scale : y * scale;
}

template <class F>
Value OneNumber(const EvalContext& cx, std::span<Value> args, F f) {
  double x = 0.0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  return Value(f(x));
}

Value Abs(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) { return NumberResult(std::fabs(x)); });
}

Value IntFn(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) { return NumberResult(std::floor(x)); });
}

Value Round(const EvalContext& cx, std::span<Value> args) {
  double x = 0.0, digits = 0.0;
  Value err;
  if (!NumberArg(cx, args[0], x, err) || !IntegerArg(cx, args[1], digits, err)) return err;
  if (digits > 15) return Value(NumberResult(x));
  if (digits < -308) return Value(Variant(0.0));
  return Value(NumberResult(RoundHalfAwayFromZero(x, static_cast<int>(digits))));
}

Value RoundUpDown(const EvalContext& cx, std::span<Value> args, bool away) {
  double x = 0.0, digits = 0.0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  if (args.size() > 1 && !IntegerArg(cx, args[1], digits, err)) return err;
  return Value(NumberResult(RoundDirected(x, digits, away)));
}

Value RoundUp(const EvalContext& cx, std::span<Value> args) { return RoundUpDown(cx, args, true); }
Value RoundDown(const EvalContext& cx, std::span<Value> args) { return RoundUpDown(cx, args, false); }

Value Mod(const EvalContext& cx, std::span<Value> args) {
  double n = 0.0, d = 0.0;
  Value err;
  if (!NumberArg(cx, args[0], n, err) || !NumberArg(cx, args[1], d, err)) return err;
  if (d == 0.0) return Value::Err(ErrorCode::Div0);
  // fmod is exact, where n - d * INT(n / d) loses the remainder once the quotient passes 15
  // digits (MOD(1E15,7) is 6). The remainder then takes the divisor's sign.
  double r = std::fmod(n, d);
  if (r != 0.0 && (r < 0) != (d < 0)) r += d;
  // Decimal noise can leave it a hair from 0 or from the divisor (MOD(0.3,0.1) is 0).
  if (NearlyEqual(r, d) || NearlyEqual(r, 0.0) || std::fabs(r) < std::fabs(d) * 1e-15) r = 0.0;
  return Value(NumberResult(r));
}

Value Sqrt(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) {
    return x < 0 ? Variant::Error(ErrorCode::Num) : NumberResult(std::sqrt(x));
  });
}

Value Power(const EvalContext& cx, std::span<Value> args) {
  double x = 0.0, y = 0.0;
  Value err;
  if (!NumberArg(cx, args[0], x, err) || !NumberArg(cx, args[1], y, err)) return err;
  return Value(PowerResult(x, y));
}

Value Exp(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) { return NumberResult(std::exp(x)); });
}

Value Ln(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) {
    return x <= 0 ? Variant::Error(ErrorCode::Num) : NumberResult(std::log(x));
  });
}

Value Log10(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) {
    return x <= 0 ? Variant::Error(ErrorCode::Num) : NumberResult(std::log10(x));
  });
}

Value Log(const EvalContext& cx, std::span<Value> args) {
  double x = 0.0, base = 10.0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  if (args.size() > 1 && !NumberArg(cx, args[1], base, err)) return err;
  if (x <= 0 || base <= 0) return Value::Err(ErrorCode::Num);
  if (base == 1.0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(std::log(x) / std::log(base)));
}

Value Sign(const EvalContext& cx, std::span<Value> args) {
  return OneNumber(cx, args, [](double x) { return Variant(x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0)); });
}

constexpr double kPi = 3.14159265358979323846;

Value Pi(const EvalContext&, std::span<Value>) { return Value(Variant(kPi)); }

// Two numbers, the second optional with a default.
bool TwoNumbers(const EvalContext& cx, std::span<Value> args, double& x, double& y, double fallback, Value& err) {
  y = fallback;
  if (!NumberArg(cx, args[0], x, err)) return false;
  return args.size() < 2 || args[1].IsMissing() || NumberArg(cx, args[1], y, err);
}

// x / step rounded up or down to a whole number, then times step; the quotient is read as
// the user sees it, so CEILING(0.3,0.1) is 0.3.
double Multiple(double x, double step, bool up) {
  const double q = Visible(x / step);
  return (up ? std::ceil(q) : std::floor(q)) * step;
}

// CEILING(x, step): up to a multiple of step; a negative x with a positive step goes toward
// zero, with a negative step away from it; a positive x with a negative step is #NUM!.
Value Ceiling(const EvalContext& cx, std::span<Value> args) {
  double x = 0, step = 1;
  Value err;
  if (!TwoNumbers(cx, args, x, step, x < 0 ? -1.0 : 1.0, err)) return err;
  if (step == 0 || x == 0) return Value(Variant(0.0));
  if (x > 0 && step < 0) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(Multiple(x, step, true)));
}

// FLOOR(x, step): down to a multiple of step, by the same sign rules; a step of 0 is #DIV/0!.
Value Floor(const EvalContext& cx, std::span<Value> args) {
  double x = 0, step = 1;
  Value err;
  if (!TwoNumbers(cx, args, x, step, x < 0 ? -1.0 : 1.0, err)) return err;
  if (x == 0) return Value(Variant(0.0));
  if (step == 0) return Value::Err(ErrorCode::Div0);
  if (x > 0 && step < 0) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(Multiple(x, step, false)));
}

// CEILING.MATH / FLOOR.MATH(x, [step], [mode]): the step's sign does not count; a negative
// x goes toward zero (CEILING) or away from it (FLOOR) unless mode is non-zero.
Value MathRounding(const EvalContext& cx, std::span<Value> args, bool up) {
  double x = 0, step = 1, mode = 0;
  Value err;
  if (!TwoNumbers(cx, args, x, step, 1.0, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !NumberArg(cx, args[2], mode, err)) return err;
  step = std::fabs(step);
  if (step == 0 || x == 0) return Value(Variant(0.0));
  bool roundUp = up;
  if (x < 0 && mode != 0) roundUp = !up;
  return Value(NumberResult(Multiple(x, step, roundUp)));
}

Value CeilingMath(const EvalContext& cx, std::span<Value> args) { return MathRounding(cx, args, true); }
Value FloorMath(const EvalContext& cx, std::span<Value> args) { return MathRounding(cx, args, false); }

// CEILING.PRECISE, ISO.CEILING, FLOOR.PRECISE: up (down) whatever the signs.
Value PreciseRounding(const EvalContext& cx, std::span<Value> args, bool up) {
  double x = 0, step = 1;
  Value err;
  if (!TwoNumbers(cx, args, x, step, 1.0, err)) return err;
  step = std::fabs(step);
  if (step == 0 || x == 0) return Value(Variant(0.0));
  return Value(NumberResult(Multiple(x, step, up)));
}

Value CeilingPrecise(const EvalContext& cx, std::span<Value> args) { return PreciseRounding(cx, args, true); }
Value FloorPrecise(const EvalContext& cx, std::span<Value> args) { return PreciseRounding(cx, args, false); }

// MROUND(x, m): the nearest multiple of m, halves away from zero; x and m of opposite signs
// are #NUM!.
Value MRound(const EvalContext& cx, std::span<Value> args) {
  double x = 0, m = 0;
  Value err;
  if (!NumberArg(cx, args[0], x, err) || !NumberArg(cx, args[1], m, err)) return err;
  if (m == 0 || x == 0) return Value(Variant(0.0));
  if ((x < 0) != (m < 0)) return Value::Err(ErrorCode::Num);
  return Value(NumberResult(RoundHalfAwayFromZero(Visible(x / m), 0) * m));
}

Value Quotient(const EvalContext& cx, std::span<Value> args) {
  double n = 0, d = 0;
  Value err;
  if (!NumberArg(cx, args[0], n, err) || !NumberArg(cx, args[1], d, err)) return err;
  if (d == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(std::trunc(Visible(n / d))));
}

// EVEN and ODD: away from zero to the next even (odd) whole number.
Value EvenOdd(const EvalContext& cx, std::span<Value> args, bool odd) {
  double x = 0;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  const double sign = x < 0 ? -1.0 : 1.0;
  double n = std::ceil(Visible(std::fabs(x)));
  const bool isOdd = std::fmod(n, 2.0) == 1.0;
  if (odd ? !isOdd : isOdd) n += 1;
  if (odd && n == 0) n = 1;
  return Value(NumberResult(sign * n));
}

Value Even(const EvalContext& cx, std::span<Value> args) { return EvenOdd(cx, args, false); }
Value Odd(const EvalContext& cx, std::span<Value> args) { return EvenOdd(cx, args, true); }

// The whole numbers GCD and LCM take: truncated; negative or past 2^53 is #NUM!.
bool WholeNumbers(const EvalContext& cx, std::span<Value> args, std::vector<double>& out, Value& err) {
  if (!CollectNumbers(cx, args, out, err)) return false;
  for (double& x : out) {
    x = std::trunc(x);
    if (x < 0 || x >= 9007199254740992.0) {
      err = Value::Err(ErrorCode::Num);
      return false;
    }
  }
  return true;
}

double Gcd(double a, double b) {
  while (b != 0) {
    const double t = std::fmod(a, b);
    a = b;
    b = t;
  }
  return a;
}

Value GcdFn(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!WholeNumbers(cx, args, xs, err)) return err;
  double g = 0;
  for (double x : xs) g = Gcd(g, x);
  return Value(NumberResult(g));
}

Value LcmFn(const EvalContext& cx, std::span<Value> args) {
  std::vector<double> xs;
  Value err;
  if (!WholeNumbers(cx, args, xs, err)) return err;
  double l = 1;
  for (double x : xs) {
    if (x == 0) return Value(Variant(0.0));
    l = l / Gcd(l, x) * x;
  }
  return Value(NumberResult(l));
}

Value Fact(const EvalContext& cx, std::span<Value> args) {
  double n = 0;
  Value err;
  if (!NumberArg(cx, args[0], n, err)) return err;
  n = std::trunc(n);
  if (n < 0 || n > 170) return Value::Err(ErrorCode::Num);
  double f = 1;
  for (double i = 2; i <= n; ++i) f *= i;
  return Value(NumberResult(f));
}

Value Combin(const EvalContext& cx, std::span<Value> args) {
  double n = 0, k = 0;
  Value err;
  if (!IntegerArg(cx, args[0], n, err) || !IntegerArg(cx, args[1], k, err)) return err;
  if (n < 0 || k < 0 || k > n) return Value::Err(ErrorCode::Num);
  k = std::min(k, n - k);
  double c = 1;
  for (double i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return Value(NumberResult(std::round(c)));
}

// One number in, one out, #NUM! where the function has no value.
template <class F>
Value Unary(const EvalContext& cx, std::span<Value> args, F f) {
  return OneNumber(cx, args, [&](double x) { return NumberResult(f(x)); });
}

Value Sin(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::sin(x); }); }
Value Cos(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::cos(x); }); }
Value Tan(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::tan(x); }); }
Value Atan(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::atan(x); }); }
Value Asin(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::asin(x); }); }
Value Acos(const EvalContext& cx, std::span<Value> args) { return Unary(cx, args, [](double x) { return std::acos(x); }); }
Value Degrees(const EvalContext& cx, std::span<Value> args) {
  return Unary(cx, args, [](double x) { return x * 180.0 / kPi; });
}
Value Radians(const EvalContext& cx, std::span<Value> args) {
  return Unary(cx, args, [](double x) { return x * kPi / 180.0; });
}

// ATAN2(x, y): the angle of the point (x, y); the spreadsheet takes x first.
Value Atan2(const EvalContext& cx, std::span<Value> args) {
  double x = 0, y = 0;
  Value err;
  if (!NumberArg(cx, args[0], x, err) || !NumberArg(cx, args[1], y, err)) return err;
  if (x == 0 && y == 0) return Value::Err(ErrorCode::Div0);
  return Value(NumberResult(std::atan2(y, x)));
}

Value Rand(const EvalContext&, std::span<Value>) { return Value(Variant(RandomGenerator::Shared().NextDouble())); }

// RANDBETWEEN(bottom, top): a whole number from bottom (rounded up) to top (rounded down).
Value RandBetween(const EvalContext& cx, std::span<Value> args) {
  double low = 0, high = 0;
  Value err;
  if (!NumberArg(cx, args[0], low, err) || !NumberArg(cx, args[1], high, err)) return err;
  low = std::ceil(low);
  high = std::floor(high);
  if (low > high || std::fabs(low) > 1e15 || std::fabs(high) > 1e15) return Value::Err(ErrorCode::Num);
  return Value(Variant(static_cast<double>(
      RandomGenerator::Shared().NextInteger(static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)))));
}

constexpr FunctionSpec kMath[] = {
    {"ABS", 1, 1, Abs},
    {"INT", 1, 1, IntFn},
    {"ROUND", 2, 2, Round},
    {"ROUNDUP", 2, 2, RoundUp},
    {"ROUNDDOWN", 2, 2, RoundDown},
    {"TRUNC", 1, 2, RoundDown},
    {"MOD", 2, 2, Mod},
    {"SQRT", 1, 1, Sqrt},
    {"POWER", 2, 2, Power},
    {"EXP", 1, 1, Exp},
    {"LN", 1, 1, Ln},
    {"LOG10", 1, 1, Log10},
    {"LOG", 1, 2, Log},
    {"SIGN", 1, 1, Sign},
    {"PI", 0, 0, Pi},
    {"CEILING", 2, 2, Ceiling},
    {"FLOOR", 2, 2, Floor},
    {"CEILING.MATH", 1, 3, CeilingMath},
    {"FLOOR.MATH", 1, 3, FloorMath},
    {"CEILING.PRECISE", 1, 2, CeilingPrecise},
    {"ISO.CEILING", 1, 2, CeilingPrecise},
    {"FLOOR.PRECISE", 1, 2, FloorPrecise},
    {"MROUND", 2, 2, MRound},
    {"QUOTIENT", 2, 2, Quotient},
    {"EVEN", 1, 1, Even},
    {"ODD", 1, 1, Odd},
    {"GCD", 1, 255, GcdFn, "|R"},
    {"LCM", 1, 255, LcmFn, "|R"},
    {"FACT", 1, 1, Fact},
    {"COMBIN", 2, 2, Combin},
    {"SIN", 1, 1, Sin},
    {"COS", 1, 1, Cos},
    {"TAN", 1, 1, Tan},
    {"ASIN", 1, 1, Asin},
    {"ACOS", 1, 1, Acos},
    {"ATAN", 1, 1, Atan},
    {"ATAN2", 2, 2, Atan2},
    {"DEGREES", 1, 1, Degrees},
    {"RADIANS", 1, 1, Radians},
    {"RAND", 0, 0, Rand, "", kVolatile},
    {"RANDBETWEEN", 2, 2, RandBetween, "ss", kVolatile},
};

}  // namespace

std::span<const FunctionSpec> MathFunctions() { return kMath; }

}  // namespace tf::formula
