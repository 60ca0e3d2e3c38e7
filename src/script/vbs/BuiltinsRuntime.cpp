// Arrays (Array, UBound, LBound), running text (Eval, Execute, ExecuteGlobal), the user
// interface (MsgBox, InputBox), the refused component functions (CreateObject, GetObject), engine
// information, and the vb... constants.

#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/Dictionary.h"
#include "script/vbs/ScriptUi.h"

namespace tf::vbs {

namespace {

using namespace builtin;

Value ArrayFn(CallEnv& env, Value* a, int argc) {
  env.interp.CheckArrayElements(static_cast<std::size_t>(argc));
  std::vector<Value> items;
  items.reserve(argc);
  for (int i = 0; i < argc; ++i) {
    if (a[i].IsMissing()) Fail(err::kInvalidCall);
    items.push_back(a[i].Deref());
  }
  return MakeArray(std::move(items));
}

Value Bound(Value* a, int argc, bool upper) {
  const Value& v = a[0].Deref();
  if (!v.IsArray()) Fail(err::kTypeMismatch);
  const ArrayRep& rep = *v.AsArray();
  std::int32_t dim = LongArg(a, argc, 1, 1);
  if (dim < 1 || dim > static_cast<std::int32_t>(rep.dims.size())) Fail(err::kSubscript);
  const ArrayDim& d = rep.dims[dim - 1];
  return Value::Long(upper ? d.lower + d.count - 1 : d.lower);
}

Value UBound(CallEnv&, Value* a, int argc) { return Bound(a, argc, true); }
Value LBound(CallEnv&, Value* a, int argc) { return Bound(a, argc, false); }

Value EvalFn(CallEnv& env, Value* a, int) { return env.interp.Evaluate(ToText(a[0]), env.frame); }

Value ExecuteFn(CallEnv& env, Value* a, int) {
  env.interp.Execute(ToText(a[0]), env.frame, false);
  return Value();
}

Value ExecuteGlobalFn(CallEnv& env, Value* a, int) {
  env.interp.Execute(ToText(a[0]), env.frame, true);
  return Value();
}

Value MsgBox(CallEnv& env, Value* a, int argc) {
  ScriptUi* ui = env.interp.Ui();
  if (!ui) throw ScriptException::Named(err::kPermissionDenied, "MsgBox");
  if (a[0].Deref().IsNull()) Fail(err::kInvalidNull);
  std::string prompt = ToUtf8(ToText(a[0]));
  std::int32_t buttons = LongArg(a, argc, 1, 0);
  std::string title = Given(a, argc, 2) ? ToUtf8(ToText(a[2])) : std::string();
  return Value::Integer(static_cast<std::int16_t>(ui->MessageBox(prompt, buttons, title)));
}

Value InputBox(CallEnv& env, Value* a, int argc) {
  ScriptUi* ui = env.interp.Ui();
  if (!ui) throw ScriptException::Named(err::kPermissionDenied, "InputBox");
  std::string prompt = ToUtf8(TextArg(a, argc, 0));
  std::string title = ToUtf8(TextArg(a, argc, 1));
  std::string dflt = ToUtf8(TextArg(a, argc, 2));
  std::optional<std::string> answer = ui->InputBox(prompt, title, dflt);
  return Value::Text(answer ? *answer : std::string());
}

// Scripts reach only the objects the program hands them. The one component made by name is the
// dictionary, which lives wholly inside the engine.
Value CreateObject(CallEnv&, Value* a, int) {
  const std::string progId = ToUtf8(ToText(a[0]));
  if (SameName(progId, "Scripting.Dictionary")) return Value::Object(MakeRef<Dictionary>().Get());
  throw ScriptException::Named(err::kCannotCreate, progId);
}

Value GetObject(CallEnv&, Value* a, int argc) {
  std::string what = Given(a, argc, 1) ? ToUtf8(ToText(a[1])) : Given(a, argc, 0) ? ToUtf8(ToText(a[0])) : "";
  throw ScriptException::Named(err::kCannotCreate, what);
}

Value ScriptEngine(CallEnv&, Value*, int) { return Value::String(u"VBScript"); }
Value MajorVersion(CallEnv&, Value*, int) { return Value::Long(5); }
Value MinorVersion(CallEnv&, Value*, int) { return Value::Long(8); }
Value BuildVersion(CallEnv&, Value*, int) { return Value::Long(16384); }

Value RGB(CallEnv&, Value* a, int) {
  auto part = [&](int i) {
    std::int32_t v = ToLong(a[i]);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  return Value::Long(part(0) | (part(1) << 8) | (part(2) << 16));
}

Value GetLocale(CallEnv&, Value*, int) { return Value::Long(1033); }
Value SetLocale(CallEnv&, Value*, int) { return Value::Long(1033); }

}  // namespace

const std::vector<Builtin>& RuntimeBuiltins() {
  static const std::vector<Builtin> table = {
      {"Array", 0, 255, ArrayFn},
      {"UBound", 1, 2, UBound},
      {"LBound", 1, 2, LBound},
      {"Eval", 1, 1, EvalFn},
      {"Execute", 1, 1, ExecuteFn},
      {"ExecuteGlobal", 1, 1, ExecuteGlobalFn},
      {"MsgBox", 1, 5, MsgBox},
      {"InputBox", 1, 7, InputBox},
      {"CreateObject", 1, 2, CreateObject},
      {"GetObject", 0, 2, GetObject},
      {"ScriptEngine", 0, 0, ScriptEngine},
      {"ScriptEngineMajorVersion", 0, 0, MajorVersion},
      {"ScriptEngineMinorVersion", 0, 0, MinorVersion},
      {"ScriptEngineBuildVersion", 0, 0, BuildVersion},
      {"RGB", 3, 3, RGB},
      {"GetLocale", 0, 0, GetLocale},
      {"SetLocale", 0, 1, SetLocale},
  };
  return table;
}

const std::vector<NamedConstant>& BuiltinConstants() {
  static const std::vector<NamedConstant> table = [] {
    std::vector<NamedConstant> t = {
        {"vbCr", Value::String(u"\r")},
        {"vbLf", Value::String(u"\n")},
        {"vbCrLf", Value::String(u"\r\n")},
        {"vbNewLine", Value::String(u"\r\n")},
        {"vbTab", Value::String(u"\t")},
        {"vbFormFeed", Value::String(u"\f")},
        {"vbVerticalTab", Value::String(u"\v")},
        {"vbNullChar", Value::String(std::u16string(1, u'\0'))},
        {"vbNullString", Value::String(u"")},
        {"vbObjectError", Value::Long(-2147221504)},
        {"vbTrue", Value::Integer(-1)},
        {"vbFalse", Value::Integer(0)},
        {"vbUseDefault", Value::Integer(-2)},
    };
    struct Num {
      const char* name;
      std::int32_t value;
    };
    static const Num kNumbers[] = {
        {"vbOKOnly", 0}, {"vbOKCancel", 1}, {"vbAbortRetryIgnore", 2}, {"vbYesNoCancel", 3},
        {"vbYesNo", 4}, {"vbRetryCancel", 5}, {"vbCritical", 16}, {"vbQuestion", 32},
        {"vbExclamation", 48}, {"vbInformation", 64}, {"vbDefaultButton1", 0}, {"vbDefaultButton2", 256},
        {"vbDefaultButton3", 512}, {"vbDefaultButton4", 768}, {"vbApplicationModal", 0},
        {"vbSystemModal", 4096}, {"vbMsgBoxHelpButton", 16384}, {"vbMsgBoxSetForeground", 65536},
        {"vbMsgBoxRight", 524288}, {"vbMsgBoxRtlReading", 1048576},
        {"vbOK", 1}, {"vbCancel", 2}, {"vbAbort", 3}, {"vbRetry", 4}, {"vbIgnore", 5}, {"vbYes", 6},
        {"vbNo", 7},
        {"vbBinaryCompare", 0}, {"vbTextCompare", 1}, {"vbDatabaseCompare", 2},
        {"vbUseSystemDayOfWeek", 0}, {"vbSunday", 1}, {"vbMonday", 2}, {"vbTuesday", 3},
        {"vbWednesday", 4}, {"vbThursday", 5}, {"vbFriday", 6}, {"vbSaturday", 7},
        {"vbUseSystem", 0}, {"vbFirstJan1", 1}, {"vbFirstFourDays", 2}, {"vbFirstFullWeek", 3},
        {"vbGeneralDate", 0}, {"vbLongDate", 1}, {"vbShortDate", 2}, {"vbLongTime", 3}, {"vbShortTime", 4},
        {"vbEmpty", 0}, {"vbNull", 1}, {"vbInteger", 2}, {"vbLong", 3}, {"vbSingle", 4}, {"vbDouble", 5},
        {"vbCurrency", 6}, {"vbDate", 7}, {"vbString", 8}, {"vbObject", 9}, {"vbError", 10},
        {"vbBoolean", 11}, {"vbVariant", 12}, {"vbDataObject", 13}, {"vbDecimal", 14}, {"vbByte", 17},
        {"vbArray", 8192},
        {"vbBlack", 0}, {"vbRed", 255}, {"vbGreen", 65280}, {"vbYellow", 65535}, {"vbBlue", 16711680},
        {"vbMagenta", 16711935}, {"vbCyan", 16776960}, {"vbWhite", 16777215},
    };
    for (const Num& n : kNumbers) t.push_back({n.name, Value::Long(n.value)});
    return t;
  }();
  return table;
}

}  // namespace tf::vbs
