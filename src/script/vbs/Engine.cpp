/*
 * Wraps the Interpreter behind the engine's public calls. Execute, Check, Evaluate and Call each
 * run through Guarded, which clears the last error and installs this engine's memory account and
 * locale for the length of the call. Guarded also turns any exception into a ScriptError in
 * lastError_ and a false return. GetVariable and SetVariable reach the globals directly, without
 * that guard.
 */
#include "script/vbs/Engine.h"

#include <new>

#include "script/vbs/Interpreter.h"
#include "script/vbs/Locale.h"
#include "script/vbs/MemoryAccount.h"
#include "script/vbs/SourceText.h"

namespace tf::vbs {

namespace {

// The most of a source line a report shows: a generated line can be megabytes long.
constexpr std::size_t kReportLineChars = 240;

ScriptError Describe(const ScriptException& e) {
  ScriptError out;
  out.number = e.number;
  out.description = e.description;
  // The compile flag comes only from comparing the source text; an empty source is reported as a
  // runtime error.
  out.compile = e.source == "Microsoft VBScript compilation error";
  out.source = e.source.empty() ? "Microsoft VBScript runtime error" : e.source;
  // Position and excerpt are filled only when the exception carries an offset and its unit;
  // otherwise line and column stay at their defaults.
  if (e.located && e.unit) {
    out.line = e.unit->LineOf(e.offset);
    out.column = e.unit->ColumnOf(e.offset);
    out.lineText = e.unit->Excerpt(out.line, out.column, kReportLineChars);
  }
  if (e.callerUnit) {
    out.callerLine = e.callerUnit->LineOf(e.callerOffset);
    out.callerLineText =
        e.callerUnit->Excerpt(out.callerLine, e.callerUnit->ColumnOf(e.callerOffset), kReportLineChars);
  }
  return out;
}

}  // namespace

Engine::Engine(EngineOptions options) : interp_(std::make_unique<Interpreter>(options)) {}

Engine::~Engine() = default;

void Engine::SetUi(ScriptUi* ui) { interp_->SetUi(ui); }

void Engine::SetCancelHook(std::function<bool()> hook) { interp_->SetCancelHook(std::move(hook)); }

void Engine::AddNamedObject(std::string_view name, const Ref<Object>& object, bool global) {
  interp_->AddNamedObject(name, Value::Object(object.Get()), global);
}

template <class F>
bool Engine::Guarded(F&& body) {
  // Clearing first means a successful call leaves no error from an earlier one.
  lastError_ = ScriptError();
  // What the script makes while it runs is counted on this engine's account.
  MemoryAccount::Scope memory(interp_->Memory());
  // Date texts and parsing read Locale::Active(), so this scope makes them follow the
  // interpreter's locale.
  Locale::Scope locale(interp_->CurrentLocale());
  try {
    body();
    return true;
  } catch (const ScriptException& e) {
    lastError_ = Describe(e);
  } catch (const std::bad_alloc&) {
    lastError_ = Describe(ScriptException(err::kOutOfMemory));
  } catch (const std::exception& e) {
    // Other standard exceptions become error 51, with their message kept in the description.
    lastError_ = Describe(ScriptException(51, std::string("Internal error: ") + e.what()));
  }
  return false;
}

bool Engine::Execute(std::string_view code) {
  return Guarded([&] { interp_->RunGlobal(std::string(code)); });
}

bool Engine::Check(std::string_view code) {
  return Guarded([&] { interp_->CheckSyntax(std::string(code)); });
}

bool Engine::Evaluate(std::string_view expression, Value& result) {
  return Guarded([&] { result = interp_->EvaluateGlobal(std::string(expression)); });
}

bool Engine::Call(std::string_view name, std::vector<Value> args, Value* result) {
  return Guarded([&] {
    Value r = interp_->CallByName(name, args);
    // The result is optional; a null pointer discards the return value.
    if (result) *result = std::move(r);
  });
}

bool Engine::GetVariable(std::string_view name, Value& value) const {
  GlobalEntry* g = interp_->FindGlobal(name);
  // Only variables, constants and named objects can be read this way; any other kind of name gives
  // false.
  if (!g || (g->kind != EntryKind::Variable && g->kind != EntryKind::Const && g->kind != EntryKind::NamedObject))
    return false;
  value = g->value;
  return true;
}

void Engine::SetVariable(std::string_view name, Value value) {
  GlobalEntry& g = interp_->Global(name);
  // Whatever kind the entry had, it becomes a Variable holding the new value.
  g.kind = EntryKind::Variable;
  g.value = std::move(value);
}

}  // namespace tf::vbs
