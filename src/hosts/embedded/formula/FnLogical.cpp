// Logical functions: IF, IFERROR, IFNA, CHOOSE, IFS and SWITCH (evaluated lazily by the
// evaluator), AND, OR, XOR, NOT, TRUE, FALSE.

#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

enum class Junction { And, Or, Xor };

// AND / OR / XOR: booleans and numbers count, texts and blanks in ranges are skipped, a typed
// text must read TRUE or FALSE; #VALUE! when nothing counted. XOR is TRUE for an odd number of
// TRUE values.
Value AndOr(const EvalContext& cx, std::span<Value> args, Junction junction) {
  bool result = junction == Junction::And;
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
      if (junction == Junction::And) result = result && truth;
      else if (junction == Junction::Or) result = result || truth;
      else result = result != truth;
      return true;
    });
    if (failed) return err;
  }
  if (!any) return Value::Err(ErrorCode::Value);
  return Value(Variant(result));
}

Value And(const EvalContext& cx, std::span<Value> args) { return AndOr(cx, args, Junction::And); }
Value Or(const EvalContext& cx, std::span<Value> args) { return AndOr(cx, args, Junction::Or); }
Value Xor(const EvalContext& cx, std::span<Value> args) { return AndOr(cx, args, Junction::Xor); }

Value Not(const EvalContext& cx, std::span<Value> args) {
  bool truth = false;
  Value err;
  if (!BoolArg(cx, args[0], truth, err)) return err;
  return Value(Variant(!truth));
}

Value True(const EvalContext&, std::span<Value>) { return Value(Variant(true)); }
Value False(const EvalContext&, std::span<Value>) { return Value(Variant(false)); }

constexpr FunctionSpec kLogical[] = {
    {"IF", 2, 3, nullptr, "|r", kReturnsRef, LazyKind::If},
    {"IFERROR", 2, 2, nullptr, "|r", kReturnsRef, LazyKind::IfError},
    {"IFNA", 2, 2, nullptr, "|r", kReturnsRef, LazyKind::IfNa},
    {"CHOOSE", 2, 255, nullptr, "|r", kReturnsRef, LazyKind::Choose},
    {"IFS", 2, 254, nullptr, "|r", kReturnsRef, LazyKind::Ifs},
    {"SWITCH", 3, 254, nullptr, "|r", kReturnsRef, LazyKind::Switch},
    {"LET", 3, 253, nullptr, "|r", kReturnsRef, LazyKind::Let},
    {"AND", 1, 255, And, "|R"},
    {"OR", 1, 255, Or, "|R"},
    {"XOR", 1, 254, Xor, "|R"},
    {"NOT", 1, 1, Not},
    {"TRUE", 0, 0, True},
    {"FALSE", 0, 0, False},
};

}  // namespace

std::span<const FunctionSpec> LogicalFunctions() { return kLogical; }

}  // namespace tf::formula
