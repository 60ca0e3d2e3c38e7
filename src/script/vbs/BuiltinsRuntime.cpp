// Arrays (Array, UBound, LBound), running text (Eval, Execute, ExecuteGlobal), the user
// interface (MsgBox, InputBox), the refused component functions (CreateObject, GetObject), engine
// information, and the vb... constants.

#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/Dictionary.h"
#include "script/vbs/Locale.h"
#include "script/vbs/ScriptUi.h"

namespace tf::vbs {

namespace {

using namespace builtin;

Value ArrayFn(CallEnv& env, Value* a, int argc) {
  // The element count is checked with the interpreter before anything is copied. An omitted
  // argument, as in the middle of Array(1, , 2), is an invalid call, and each element is stored
  // dereferenced, so the array holds values, not references to the caller's variables.
  env.interp.CheckArrayElements(static_cast<std::size_t>(argc));
  std::vector<Value> items;
  items.reserve(argc);
  for (int i = 0; i < argc; ++i) {
    if (a[i].IsMissing()) Fail(err::kInvalidCall);
    items.push_back(a[i].Deref());
  }
  return MakeArray(std::move(items));
}

// A non-array is a type mismatch. Dimensions count from 1, and one beyond the array's rank is a
// subscript error. The upper bound is lower + count - 1, so lower 0 with 3 elements gives 2, and
// an empty dimension gives lower - 1.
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

// The argument of Eval and Execute: a text, or an object's default value (Nothing is 91, an
// object without a default member 438).
Value CodeArgument(const Value& arg) {
  // Deref comes first so a reference to an object is treated as the object; errors from
  // DefaultValue reach the caller.
  const Value& v = arg.Deref();
  return v.IsObject() ? DefaultValue(v) : v;
}

Value EvalFn(CallEnv& env, Value* a, int) {
  // A value that is no text is its own value: Eval(42) is 42, Eval(Null) is Null.
  Value v = CodeArgument(a[0]);
  if (!v.IsString()) return v;
  // The text is evaluated against the calling frame passed in env.
  return env.interp.Evaluate(v.AsString(), env.frame);
}

Value ExecuteText(CallEnv& env, Value* a, bool global) {
  Value v = CodeArgument(a[0]);
  if (!v.IsString()) Fail(err::kTypeMismatch);  // Execute 42, Execute Null
  // Execute and ExecuteGlobal differ only in the global flag passed with the calling frame; the
  // statement itself yields Empty.
  env.interp.Execute(v.AsString(), env.frame, global);
  return Value();
}

Value ExecuteFn(CallEnv& env, Value* a, int) { return ExecuteText(env, a, false); }
Value ExecuteGlobalFn(CallEnv& env, Value* a, int) { return ExecuteText(env, a, true); }

Value MsgBox(CallEnv& env, Value* a, int argc) {
  ScriptUi* ui = env.interp.Ui();
  // Without a user interface the call fails with permission denied naming the function, before any
  // argument is looked at. The prompt must not be Null, buttons default to 0 and the title to
  // empty text, and the chosen button's number comes back as an Integer.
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
  // Prompt, title and default text are empty when not given, and a Null among them is an error; an
  // empty answer from the interface gives empty text.
  std::string prompt = ToUtf8(TextArg(a, argc, 0));
  std::string title = ToUtf8(TextArg(a, argc, 1));
  std::string dflt = ToUtf8(TextArg(a, argc, 2));
  std::optional<std::string> answer = ui->InputBox(prompt, title, dflt);
  return Value::Text(answer ? *answer : std::string());
}

// Scripts reach only the objects the program hands them. The one component made by name is the
// dictionary, which lives wholly inside the engine.
Value CreateObject(CallEnv&, Value* a, int) {
  // Any name other than the dictionary fails with cannot-create, carrying that name.
  const std::string progId = ToUtf8(ToText(a[0]));
  if (SameName(progId, "Scripting.Dictionary")) return Value::Object(MakeRef<Dictionary>().Get());
  throw ScriptException::Named(err::kCannotCreate, progId);
}

Value GetObject(CallEnv&, Value* a, int argc) {
  // Always fails: the error names the second argument when given, else the first, else nothing.
  std::string what = Given(a, argc, 1) ? ToUtf8(ToText(a[1])) : Given(a, argc, 0) ? ToUtf8(ToText(a[0])) : "";
  throw ScriptException::Named(err::kCannotCreate, what);
}

Value ScriptEngine(CallEnv&, Value*, int) { return Value::String(u"VBScript"); }
Value MajorVersion(CallEnv&, Value*, int) { return Value::Long(5); }
Value MinorVersion(CallEnv&, Value*, int) { return Value::Long(8); }
Value BuildVersion(CallEnv&, Value*, int) { return Value::Long(16384); }

Value RGB(CallEnv&, Value* a, int) {
  auto part = [&](int i) {
    // Each part is clamped to 0..255, and red sits in the low byte: RGB(300, 128, -5) is 255 | 128
    // << 8 = 33023.
    std::int32_t v = ToLong(a[i]);
    return v < 0 ? 0 : v > 255 ? 255 : v;
  };
  return Value::Long(part(0) | (part(1) << 8) | (part(2) << 16));
}

// Reports the number of the interpreter's current locale, the one SetLocale replaces.
Value GetLocale(CallEnv& env, Value*, int) { return Value::Long(env.interp.CurrentLocale().lcid); }

// SetLocale(1031), SetLocale("de-de"): the locale's conventions from now on; nothing or 0 is the
// program's default (en-US). The previous locale's number is the result; one the engine does not
// know is an invalid argument (5).
Value SetLocale(CallEnv& env, Value* a, int argc) {
  // The previous number is taken before any change, and the active locale stays as it was when a
  // lookup fails.
  const std::int32_t previous = env.interp.CurrentLocale().lcid;
  const Locale* locale = &Locale::Default();
  if (Given(a, argc, 0)) {
    const Value v = Plain(a[0].Deref());
    double number;
    // Text that does not read as a number is a locale name. A number, or numeric text such as
    // "1031", is a locale number, where 0 keeps the default; empty text keeps the default too.
    if (v.IsString() && !v.AsString().empty() && !ParseNumberText(v.AsString(), number)) {
      locale = Locale::Find(v.AsString());
    } else if (!v.IsString() || !v.AsString().empty()) {
      const std::int32_t lcid = ToLong(v);
      if (lcid != 0) locale = Locale::Find(lcid);
    }
  }
  if (!locale) Fail(err::kInvalidCall);
  env.interp.SetCurrentLocale(*locale);
  return Value::Long(previous);
}

}  // namespace

const std::vector<Builtin>& RuntimeBuiltins() {
  // The table is built once, on the first call; the two numbers bound how many arguments each name
  // accepts.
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

// An entry holds the name, the text (nullptr for a number), the number, and a flag that is true
// for the Integer constants and false for the Long ones and the texts.
const std::vector<NamedConstant>& BuiltinConstants() {
  // vbNullChar is the one text holding a NUL: its length is carried in `number`. Numbers are
  // Integers, as the language types them, but for the colours, vbObjectError and the message
  // box flags above 16 bits, which are Longs.
  static const std::vector<NamedConstant> table = {
      {"vbCr", u"\r", 0, false},
      {"vbLf", u"\n", 0, false},
      {"vbCrLf", u"\r\n", 0, false},
      {"vbNewLine", u"\r\n", 0, false},
      {"vbTab", u"\t", 0, false},
      {"vbFormFeed", u"\f", 0, false},
      {"vbVerticalTab", u"\v", 0, false},
      {"vbNullChar", u"", 1, false},
      {"vbNullString", u"", 0, false},
      {"vbObjectError", nullptr, -2147221504, false},
      {"vbTrue", nullptr, -1, true},
      {"vbFalse", nullptr, 0, true},
      {"vbUseDefault", nullptr, -2, true},
      {"vbOKOnly", nullptr, 0, true}, {"vbOKCancel", nullptr, 1, true}, {"vbAbortRetryIgnore", nullptr, 2, true},
      {"vbYesNoCancel", nullptr, 3, true}, {"vbYesNo", nullptr, 4, true}, {"vbRetryCancel", nullptr, 5, true},
      {"vbCritical", nullptr, 16, true}, {"vbQuestion", nullptr, 32, true}, {"vbExclamation", nullptr, 48, true},
      {"vbInformation", nullptr, 64, true}, {"vbDefaultButton1", nullptr, 0, true},
      {"vbDefaultButton2", nullptr, 256, true}, {"vbDefaultButton3", nullptr, 512, true},
      {"vbDefaultButton4", nullptr, 768, true}, {"vbApplicationModal", nullptr, 0, true},
      {"vbSystemModal", nullptr, 4096, true}, {"vbMsgBoxHelpButton", nullptr, 16384, false},
      {"vbMsgBoxSetForeground", nullptr, 65536, false}, {"vbMsgBoxRight", nullptr, 524288, false},
      {"vbMsgBoxRtlReading", nullptr, 1048576, false},
      {"vbOK", nullptr, 1, true}, {"vbCancel", nullptr, 2, true}, {"vbAbort", nullptr, 3, true},
      {"vbRetry", nullptr, 4, true}, {"vbIgnore", nullptr, 5, true}, {"vbYes", nullptr, 6, true},
      {"vbNo", nullptr, 7, true},
      {"vbBinaryCompare", nullptr, 0, true}, {"vbTextCompare", nullptr, 1, true},
      {"vbDatabaseCompare", nullptr, 2, true},
      {"vbUseSystemDayOfWeek", nullptr, 0, true}, {"vbSunday", nullptr, 1, true}, {"vbMonday", nullptr, 2, true},
      {"vbTuesday", nullptr, 3, true}, {"vbWednesday", nullptr, 4, true}, {"vbThursday", nullptr, 5, true},
      {"vbFriday", nullptr, 6, true}, {"vbSaturday", nullptr, 7, true},
      {"vbUseSystem", nullptr, 0, true}, {"vbFirstJan1", nullptr, 1, true}, {"vbFirstFourDays", nullptr, 2, true},
      {"vbFirstFullWeek", nullptr, 3, true},
      {"vbGeneralDate", nullptr, 0, true}, {"vbLongDate", nullptr, 1, true}, {"vbShortDate", nullptr, 2, true},
      {"vbLongTime", nullptr, 3, true}, {"vbShortTime", nullptr, 4, true},
      {"vbEmpty", nullptr, 0, true}, {"vbNull", nullptr, 1, true}, {"vbInteger", nullptr, 2, true},
      {"vbLong", nullptr, 3, true}, {"vbSingle", nullptr, 4, true}, {"vbDouble", nullptr, 5, true},
      {"vbCurrency", nullptr, 6, true}, {"vbDate", nullptr, 7, true}, {"vbString", nullptr, 8, true},
      {"vbObject", nullptr, 9, true}, {"vbError", nullptr, 10, true}, {"vbBoolean", nullptr, 11, true},
      {"vbVariant", nullptr, 12, true}, {"vbDataObject", nullptr, 13, true}, {"vbDecimal", nullptr, 14, true},
      {"vbByte", nullptr, 17, true}, {"vbArray", nullptr, 8192, true},
      {"vbBlack", nullptr, 0, false}, {"vbRed", nullptr, 255, false}, {"vbGreen", nullptr, 65280, false},
      {"vbYellow", nullptr, 65535, false}, {"vbBlue", nullptr, 16711680, false},
      {"vbMagenta", nullptr, 16711935, false}, {"vbCyan", nullptr, 16776960, false},
      {"vbWhite", nullptr, 16777215, false},
  };
  return table;
}

}  // namespace tf::vbs
