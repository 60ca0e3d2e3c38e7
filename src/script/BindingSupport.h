#pragma once
// Helpers shared by the bindings of the program's objects to scripts: argument conversions and
// the guard that turns the program's own failures into script errors, so that a macro can
// trap them with On Error Resume Next and the runner can report them with their line.

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "addin/Control.h"
#include "addin/host/HostError.h"
#include "base/Variant.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/Value.h"
#include "script/vbs/VariantBridge.h"

namespace tf::script {

// "Invalid property value": a control refused the value.
inline constexpr int kInvalidPropertyValue = 380;

inline std::string TextArg(const vbs::Args& args, std::size_t i, std::string fallback = std::string()) {
  if (args.IsMissing(i)) return fallback;
  return vbs::ToUtf8(vbs::ToText(args[i]));
}

inline std::int32_t LongArg(const vbs::Args& args, std::size_t i) {
  if (args.IsMissing(i)) throw vbs::ScriptException(vbs::err::kArgNotOptional);
  return vbs::ToLong(args[i]);
}

inline void NeedArgs(const vbs::Args& args, std::size_t count) {
  if (args.Size() < count) throw vbs::ScriptException(vbs::err::kArgNotOptional);
}

// A script value as a cell value; objects and arrays have none.
inline Variant CellValue(const vbs::Value& value) {
  const std::optional<Variant> v = vbs::ToVariant(value.Deref());
  if (!v) throw vbs::ScriptException(vbs::err::kTypeMismatch);
  return *v;
}

inline vbs::Value ScriptText(const std::string& text) { return vbs::Value::Text(text); }

// Runs a member's body; the program's errors become script errors.
template <class F>
auto Guarded(F&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const vbs::ScriptException&) {
    throw;
  } catch (const ControlError& e) {
    throw vbs::ScriptException(kInvalidPropertyValue, e.what());
  } catch (const host::HostError& e) {
    throw vbs::ScriptException(e.Number(), e.what());
  } catch (const std::bad_alloc&) {
    throw vbs::ScriptException(vbs::err::kOutOfMemory);
  } catch (const std::exception& e) {
    throw vbs::ScriptException(vbs::err::kException, e.what());
  }
}

}  // namespace tf::script
