// Logical functions: IF, IFERROR, IFNA and CHOOSE (evaluated lazily by the evaluator), AND,
// OR, NOT, TRUE, FALSE.

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

// AND / OR: booleans and numbers count, texts and blanks in ranges are skipped, a typed text
// must read TRUE or FALSE; #VALUE! when nothing counted.
Value AndOr(const EvalContext& cx, std::span<Value> args, bool isAnd) {
  bool result = isAnd;
  bool any = false;
  bool failed = false;
  Value err;
  for (const Value& arg : args) {
    ForEachValue(cx, arg, [&](const Variant& item, bool fromRange) {
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      if (fromRange && (item.IsString() || item.IsEmpty())) return true;
      bool truth = false;
      ErrorCode code = ErrorCode::Value;
      if (!CoerceToBool(item, truth, code)) {
        err = Value::Err(code);
        failed = true;
        return false;
      }
      any = true;
      if (isAnd) result = result && truth;
      else result = result || truth;
      return true;
    });
    if (failed) return err;
  }
  if (!any) return Value::Err(ErrorCode::Value);
  return Value(Variant(result));
}

Value And(const EvalContext& cx, std::span<Value> args) { return AndOr(cx, args, true); }
Value Or(const EvalContext& cx, std::span<Value> args) { return AndOr(cx, args, false); }

Value Not(const EvalContext& cx, std::span<Value> args) {
  bool truth = false;
  Value err;
  if (!BoolArg(cx, args[0], truth, err)) return err;
  return Value(Variant(!truth));
}

Value True(const EvalContext&, std::span<Value>) { return Value(Variant(true)); }
Value False(const EvalContext&, std::span<Value>) { return Value(Variant(false)); }

constexpr FunctionSpec kLogical[] = {
    {"IF", 2, 3, nullptr, false, true, LazyKind::If},
    {"IFERROR", 2, 2, nullptr, false, true, LazyKind::IfError},
    {"IFNA", 2, 2, nullptr, false, true, LazyKind::IfNa},
    {"CHOOSE", 2, 255, nullptr, false, true, LazyKind::Choose},
    {"AND", 1, 255, And},
    {"OR", 1, 255, Or},
    {"NOT", 1, 1, Not},
    {"TRUE", 0, 0, True},
    {"FALSE", 0, 0, False},
};

}  // namespace

std::span<const FunctionSpec> LogicalFunctions() { return kLogical; }

}  // namespace tf::formula
