// Math functions: ABS, INT, ROUND and its kin, MOD, SQRT, POWER, EXP, LN, LOG, LOG10, SIGN, PI.

#include <cmath>
#include <cstdio>
#include <cstdlib>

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
  const double q = std::floor(Visible(n / d));
  double r = n - d * q;
  // The remainder takes the divisor's sign; noise can leave it a hair outside.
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

Value Pi(const EvalContext&, std::span<Value>) { return Value(Variant(3.14159265358979323846)); }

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
};

}  // namespace

std::span<const FunctionSpec> MathFunctions() { return kMath; }

}  // namespace tf::formula
