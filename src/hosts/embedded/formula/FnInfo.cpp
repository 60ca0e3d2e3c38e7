// Information functions: ISBLANK, ISNUMBER, ISTEXT, ISNONTEXT, ISERROR, ISERR, ISNA,
// ISLOGICAL, ISEVEN, ISODD, ISREF, ISFORMULA, N, T, TYPE, ERROR.TYPE, NA.

#include <cmath>

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

template <class Test>
Value Is(const EvalContext& cx, std::span<Value> args, Test test) {
  return Value(Variant(test(ScalarOf(cx, args[0]))));
}

Value IsBlank(const EvalContext& cx, std::span<Value> args) {
  // A cell holding a formula's empty text is not blank.
  if (args[0].IsMissing()) return Value(Variant(false));
  return Is(cx, args, [](const Variant& v) { return v.IsEmpty(); });
}
Value IsNumber(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsNumber(); });
}
Value IsText(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsString(); });
}
Value IsNonText(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return !v.IsString(); });
}
Value IsError(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsError(); });
}
Value IsErr(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsError() && v.Error() != ErrorCode::NA; });
}
Value IsNa(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsError() && v.Error() == ErrorCode::NA; });
}
Value IsLogical(const EvalContext& cx, std::span<Value> args) {
  return Is(cx, args, [](const Variant& v) { return v.IsBoolean(); });
}
Value Na(const EvalContext&, std::span<Value>) { return Value::Err(ErrorCode::NA); }

// ISEVEN / ISODD: the number truncated; a boolean or a text that is no number is #VALUE!.
Value IsEvenOdd(const EvalContext& cx, std::span<Value> args, bool odd) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (v.IsBoolean()) return Value::Err(ErrorCode::Value);
  double x = 0;
  ErrorCode code = ErrorCode::Value;
  if (!CoerceToNumber(v, x, code)) return Value::Err(code);
  const bool isOdd = std::fmod(std::fabs(std::trunc(x)), 2.0) == 1.0;
  return Value(Variant(odd == isOdd));
}

Value IsEven(const EvalContext& cx, std::span<Value> args) { return IsEvenOdd(cx, args, false); }
Value IsOdd(const EvalContext& cx, std::span<Value> args) { return IsEvenOdd(cx, args, true); }

Value IsRef(const EvalContext&, std::span<Value> args) { return Value(Variant(args[0].IsRef())); }

Value IsFormula(const EvalContext& cx, std::span<Value> args) {
  if (args[0].IsError()) return args[0];
  if (!args[0].IsRef()) return Value::Err(ErrorCode::Value);
  const Area& a = args[0].area;
  return Value(Variant(cx.source->HasFormula(a.sheet, a.row1, a.col1)));
}

// N: a number as it is (a date's serial, TRUE 1), anything else 0; errors pass.
Value N(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (v.IsNumber()) return Value(Variant(v.Number()));
  if (v.IsBoolean()) return Value(Variant(v.Bool() ? 1.0 : 0.0));
  return Value(Variant(0.0));
}

// T: a text as it is, anything else ""; errors pass.
Value T(const EvalContext& cx, std::span<Value> args) {
  Variant v = ScalarOf(cx, args[0]);
  if (v.IsError() || v.IsString()) return Value(std::move(v));
  return Value(Variant(std::string()));
}

// TYPE: 1 number (or blank), 2 text, 4 boolean, 16 error, 64 array or block of cells.
Value Type(const EvalContext& cx, std::span<Value> args) {
  const Value& arg = args[0];
  if (arg.IsArray() || arg.IsRange() || arg.IsMultiArea()) return Value(Variant(64.0));
  const Variant v = ScalarOf(cx, arg);
  if (v.IsString()) return Value(Variant(2.0));
  if (v.IsBoolean()) return Value(Variant(4.0));
  if (v.IsError()) return Value(Variant(16.0));
  return Value(Variant(1.0));
}

// ERROR.TYPE: the number of an error value (#NULL! 1 ... #N/A 7, #GETTING_DATA 8, #SPILL! 9,
// #CALC! 14); #N/A for anything else.
Value ErrorType(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (!v.IsError()) return Value::Err(ErrorCode::NA);
  switch (v.Error()) {
    case ErrorCode::Null: return Value(Variant(1.0));
    case ErrorCode::Div0: return Value(Variant(2.0));
    case ErrorCode::Value: return Value(Variant(3.0));
    case ErrorCode::Ref: return Value(Variant(4.0));
    case ErrorCode::Name: return Value(Variant(5.0));
    case ErrorCode::Num: return Value(Variant(6.0));
    case ErrorCode::NA: return Value(Variant(7.0));
    case ErrorCode::GettingData: return Value(Variant(8.0));
    case ErrorCode::Spill: return Value(Variant(9.0));
    case ErrorCode::Calc: return Value(Variant(14.0));
  }
  return Value::Err(ErrorCode::NA);
}

constexpr FunctionSpec kInfo[] = {
    {"ISBLANK", 1, 1, IsBlank},
    {"ISNUMBER", 1, 1, IsNumber},
    {"ISTEXT", 1, 1, IsText},
    {"ISNONTEXT", 1, 1, IsNonText},
    {"ISERROR", 1, 1, IsError},
    {"ISERR", 1, 1, IsErr},
    {"ISNA", 1, 1, IsNa},
    {"ISLOGICAL", 1, 1, IsLogical},
    {"NA", 0, 0, Na},
    {"ISEVEN", 1, 1, IsEven},
    {"ISODD", 1, 1, IsOdd},
    {"ISREF", 1, 1, IsRef, "x"},
    {"ISFORMULA", 1, 1, IsFormula, "x"},
    {"N", 1, 1, N},
    {"T", 1, 1, T},
    {"TYPE", 1, 1, Type, "r"},
    {"ERROR.TYPE", 1, 1, ErrorType},
};

}  // namespace

std::span<const FunctionSpec> InfoFunctions() { return kInfo; }

}  // namespace tf::formula
