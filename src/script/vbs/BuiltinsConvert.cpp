// Conversion and inspection functions: CStr, CInt, CLng, CDbl, CSng, CBool, CDate, CByte, CCur,
// IsArray, IsEmpty, IsNull, IsNumeric, IsDate, IsObject, TypeName, VarType.

#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/DateTime.h"

namespace tf::vbs {

namespace {

using namespace builtin;

// Raises the invalid-use-of-Null error when the argument, followed through any reference, is Null;
// otherwise it hands back the argument as passed, so each C... conversion below still sees the
// original value, and CStr(Null) or CLng(Null) fails instead of converting.
const Value& NotNull(const Value& v) {
  if (v.Deref().IsNull()) Fail(err::kInvalidNull);
  return v;
}

Value CStr(CallEnv&, Value* a, int) { return Value::String(ToText(NotNull(a[0]))); }
Value CInt(CallEnv&, Value* a, int) { return Value::Integer(ToInteger(NotNull(a[0]))); }
Value CLng(CallEnv&, Value* a, int) { return Value::Long(ToLong(NotNull(a[0]))); }
Value CDbl(CallEnv&, Value* a, int) { return Value::Double(ToDouble(NotNull(a[0]))); }
Value CSng(CallEnv&, Value* a, int) { return Value::Single(ToSingle(NotNull(a[0]))); }
Value CBool(CallEnv&, Value* a, int) { return Value::Bool(ToBool(NotNull(a[0]))); }
Value CDate(CallEnv&, Value* a, int) { return Value::Date(ToDate(NotNull(a[0]))); }
Value CByte(CallEnv&, Value* a, int) { return Value::Byte(ToByte(NotNull(a[0]))); }
Value CCur(CallEnv&, Value* a, int) { return Value::Currency(ToCurrency(NotNull(a[0]))); }

// The Is... tests look through a reference with Deref, so a variable passed by reference is judged
// by the value it holds.
Value IsArray(CallEnv&, Value* a, int) { return Value::Bool(a[0].Deref().IsArray()); }
Value IsEmpty(CallEnv&, Value* a, int) { return Value::Bool(a[0].Deref().IsEmpty()); }
Value IsNull(CallEnv&, Value* a, int) { return Value::Bool(a[0].Deref().IsNull()); }
Value IsObject(CallEnv&, Value* a, int) { return Value::Bool(a[0].Deref().IsObject()); }

Value IsNumeric(CallEnv&, Value* a, int) { return Value::Bool(IsNumericValue(a[0])); }

// A Date subtype is a date outright and a text is one when ParseDate accepts it; numbers and the
// other kinds give False.
Value IsDate(CallEnv&, Value* a, int) {
  const Value& v = a[0].Deref();
  if (v.Type() == Vt::Date) return Value::Bool(true);
  if (v.IsString()) {
    double serial;
    return Value::Bool(ParseDate(v.AsString(), serial));
  }
  // A live object counts through its default value, and a script error raised while fetching that
  // value becomes False instead of propagating; an object reference holding no object skips this
  // branch.
  if (v.IsObject() && v.AsObject()) {
    try {
      Value d = DefaultValue(v);
      double serial;
      return Value::Bool(d.Type() == Vt::Date || (d.IsString() && ParseDate(d.AsString(), serial)));
    } catch (const ScriptException&) {
      return Value::Bool(false);
    }
  }
  return Value::Bool(false);
}

Value TypeName(CallEnv&, Value* a, int) { return Value::String(TypeNameOf(a[0])); }
Value VarType(CallEnv&, Value* a, int) { return Value::Integer(static_cast<std::int16_t>(VarTypeOf(a[0]))); }

}  // namespace

const std::vector<Builtin>& ConversionBuiltins() {
  // Each entry gives the script name, the fewest and the most arguments, and the handler; the
  // static table is built once, on the first call.
  static const std::vector<Builtin> table = {
      {"CStr", 1, 1, CStr},           {"CInt", 1, 1, CInt},         {"CLng", 1, 1, CLng},
      {"CDbl", 1, 1, CDbl},           {"CSng", 1, 1, CSng},         {"CBool", 1, 1, CBool},
      {"CDate", 1, 1, CDate},         {"CByte", 1, 1, CByte},       {"CCur", 1, 1, CCur},
      {"IsArray", 1, 1, IsArray},     {"IsEmpty", 1, 1, IsEmpty},   {"IsNull", 1, 1, IsNull},
      {"IsNumeric", 1, 1, IsNumeric}, {"IsDate", 1, 1, IsDate},     {"IsObject", 1, 1, IsObject},
      {"TypeName", 1, 1, TypeName},   {"VarType", 1, 1, VarType},
  };
  return table;
}

}  // namespace tf::vbs
