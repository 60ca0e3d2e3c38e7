#pragma once
// Helpers shared by the built-in function tables: optional arguments, Null handling, arrays.

#include <string>
#include <vector>

#include "script/vbs/Coerce.h"
#include "script/vbs/Interpreter.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/Value.h"

namespace tf::vbs::builtin {

[[noreturn]] inline void Fail(int number) { throw ScriptException(number); }

// The argument as its plain value (an object's default value).
inline Value Plain(const Value& v) { return v.IsObject() ? DefaultValue(v) : v; }

inline std::int32_t LongArg(const Value* args, int argc, int i, std::int32_t dflt) {
  if (!Given(args, argc, i)) return dflt;
  if (args[i].IsNull()) Fail(err::kInvalidNull);
  return ToLong(args[i]);
}

inline bool BoolArg(const Value* args, int argc, int i, bool dflt) {
  if (!Given(args, argc, i)) return dflt;
  return ToBool(args[i]);
}

inline std::u16string TextArg(const Value* args, int argc, int i, std::u16string dflt = {}) {
  if (!Given(args, argc, i)) return dflt;
  if (args[i].IsNull()) Fail(err::kInvalidNull);
  return ToText(args[i]);
}

// The text of an argument, without a copy when it already is text (Mid on a long text must not
// copy it on every call).
class TextView {
 public:
  explicit TextView(const Value& v) {
    const Value& d = v.Deref();
    if (d.IsString()) {
      text_ = &d.AsString();
    } else {
      own_ = ToText(d);
      text_ = &own_;
    }
  }
  const std::u16string& operator*() const { return *text_; }
  const std::u16string* operator->() const { return text_; }

 private:
  std::u16string own_;
  const std::u16string* text_;
};

// A one-dimensional array with lower bound 0.
inline Value MakeArray(std::vector<Value> items) { return Value::ArrayOf(std::move(items)); }

// Decimal rounding of the value as its 15 significant digits show it (so 2.675 is "2.675",
// not 2.67499...), half to even or half away from zero.
double RoundDecimal(double value, int decimals, bool halfEven);

// "1,234.50" style text of a number, as FormatNumber and its siblings write it.
std::u16string FormatFixed(double value, int decimals, bool leadingZero, bool group);

}  // namespace tf::vbs::builtin
