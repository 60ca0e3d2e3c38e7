// Information functions: ISBLANK, ISNUMBER, ISTEXT, ISNONTEXT, ISERROR, ISERR, ISNA,
// ISLOGICAL, NA.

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
};

}  // namespace

std::span<const FunctionSpec> InfoFunctions() { return kInfo; }

}  // namespace tf::formula
