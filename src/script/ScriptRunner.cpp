/*
 * Runs script texts, each in a fresh engine owned by a ScriptRunner. Construction wires the engine
 * to a UI (the script object's or a local bridge), to the cancel hook and to three named objects.
 * RunScriptText guards the nesting depth, turns screen refresh on and logs comment lines. It then
 * creates a runner and a RunScope, so that clsScript knows the depth, the running macro and the
 * innermost runner while the text executes. Handle turns the engine's success flag into an
 * outcome, recording and showing every error except EndScript. SetVar works by building an
 * assignment statement and running it.
 */
#include "script/ScriptRunner.h"

#include <vector>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/ScriptEmission.h"
#include "base/Text.h"
#include "script/MacroStore.h"
#include "script/ScriptObject.h"
#include "script/ScriptUiBridge.h"
#include "script/clsScript.h"
#include "script/vbs/BoundObject.h"
#include "script/vbs/Coerce.h"
#include "script/vbs/Engine.h"
#include "script/vbs/VariantBridge.h"

namespace tf {

namespace {

// "Ctrls": the runner's control collection. The runner shows no controls of its own.
vbs::Ref<vbs::BoundObject> EmptyControls() {
  auto ctrls = vbs::MakeRef<vbs::BoundObject>("Controls");
  ctrls->Property("Count", [](vbs::Args&) { return vbs::Value::Long(0); });
  // There are no controls, so any index is out of range.
  ctrls->Property("Item", [](vbs::Args&) -> vbs::Value { throw vbs::ScriptException(vbs::err::kSubscript); });
  ctrls->Default("Item");
  // The item list used to enumerate the collection is empty.
  ctrls->Items([] { return std::vector<vbs::Value>(); });
  return ctrls;
}

// Only space, tab, CR and LF count as blank, so an empty text is blank too.
bool IsBlank(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// With comment logging on, the macro's comment lines go to the log as it starts, so the log
// shows which macro ran and what its author said it does.
void LogComments(const std::string& macroName, const std::string& text) {
  const ProgramState& s = gState();
  if (!s.bLogging || !s.bCommentLogging) return;
  for (const std::string& line : Split(text, "\n")) {
    const std::string trimmed = Trim(line);
    // A line counts when its first non-blank character is an apostrophe. Blank lines are skipped.
    if (!trimmed.empty() && trimmed[0] == '\'') Log({"Macro ", macroName, ": ", trimmed});
  }
}

}  // namespace

// Enters a run: the depth, the running macro and the innermost runner, restored on leaving.
class RunScope {
 public:
  // The outer macro's name is saved before it is overwritten, so the destructor can restore it.
  // Pushing the runner makes CurrentRunner return it for the duration of the run.
  RunScope(clsScript& script, ScriptRunner& runner, const std::string& macroName)
      : script_(script), previousName_(script.runningMacro_) {
    script_.runningMacro_ = macroName;
    script_.runners_.push_back(&runner);
    ++script_.depth_;
  }
  // The destructor undoes the constructor's steps, and also runs while an exception unwinds. At
  // depth 0 the name is cleared rather than restored, so after the outermost run RunningMacro is
  // empty.
  ~RunScope() {
    --script_.depth_;
    script_.runners_.pop_back();
    script_.runningMacro_ = script_.depth_ == 0 ? std::string() : previousName_;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  clsScript& script_;
  std::string previousName_;
};

// The engine gets the script object's limits. bridge_ is made only when no script UI was set; it
// is declared before engine_, so it is destroyed after the engine that points to it.
ScriptRunner::ScriptRunner(clsScript& script)
    : script_(script), engine_(std::make_unique<vbs::Engine>(script.EngineOptions())) {
  vbs::ScriptUi* ui = script.ScriptUi();
  if (!ui) {
    bridge_ = std::make_unique<ScriptUiBridge>();
    ui = bridge_.get();
  }
  engine_->SetUi(ui);
  // An empty hook is not installed.
  if (script.CancelHook()) engine_->SetCancelHook(script.CancelHook());
  engine_->AddNamedObject("Ctrls", EmptyControls());
  const auto object = BindScriptObject(script);
  // The same bound object is registered under two names; only this registration passes true.
  engine_->AddNamedObject("Tallyframe", object, true);
  // Recorded sampling plans call the script object "tally" (rsSampleSize(1) = tally.SampleSize(...)).
  engine_->AddNamedObject("tally", object);
}

ScriptRunner::~ScriptRunner() = default;

// A failure whose description mentions EndScript counts as Ended and is neither stored nor shown.
// Every other failure is stored as the script object's last error, logged and shown in a message
// box.
ScriptOutcome ScriptRunner::Handle(bool ok) {
  if (ok) return ScriptOutcome::Completed;
  const vbs::ScriptError& e = engine_->LastError();
  // Generated scripts stop themselves by calling EndScript, which nothing defines.
  if (e.description.find("EndScript") != std::string::npos) return ScriptOutcome::Ended;
  script_.SetLastError(e);
  Log({"*** Script error ", std::to_string(e.number), " at line ", std::to_string(e.line), ": ", e.description});
  CurrentUi().MsgBox(e.Report("\r\n"));
  return ScriptOutcome::Failed;
}

ScriptOutcome ScriptRunner::Run(std::string_view text) {
  // Blank text never reaches the engine.
  if (IsBlank(text)) return ScriptOutcome::Empty;
  return Handle(engine_->Execute(text));
}

std::optional<vbs::Value> ScriptRunner::GetVar(std::string_view name) {
  vbs::Value result;
  // An error here is shown just as in Run, and an Ended result also gives nullopt.
  if (Handle(engine_->Evaluate(name, result)) != ScriptOutcome::Completed) return std::nullopt;
  return result;
}

std::optional<std::string> SetVarStatement(std::string_view name, const vbs::Value& value) {
  const vbs::Value& v = value.Deref();
  std::string literal;
  // Strings and dates need literal syntax, Empty and Null are written as keywords, and values with
  // no literal give nullopt. For example, name x and the number 42 give "x = 42".
  switch (v.Type()) {
    case vbs::Vt::String: literal = ScriptString(vbs::ToUtf8(v.AsString())); break;
    // The date is converted to a sheet serial number before ScriptDate formats it.
    case vbs::Vt::Date: literal = ScriptDate(vbs::SheetSerialFromScript(v.AsDate())); break;
    case vbs::Vt::Empty: literal = "Empty"; break;
    case vbs::Vt::Null: literal = "Null"; break;
    case vbs::Vt::Object:
    case vbs::Vt::Array:
    case vbs::Vt::Error:
    case vbs::Vt::Missing:
    case vbs::Vt::ByRef: return std::nullopt;
    default: literal = vbs::ToUtf8(vbs::ToText(v)); break;
  }
  return std::string(name) + " = " + literal;
}

bool ScriptRunner::SetVar(std::string_view name, const vbs::Value& value) {
  const std::optional<std::string> statement = SetVarStatement(name, value);
  // When there is no statement, the result is false and nothing runs.
  return statement && Run(*statement) == ScriptOutcome::Completed;
}

bool ScriptRunner::SetVarExpr(std::string_view name, std::string_view expression) {
  return Run(std::string(name) + " = " + std::string(expression)) == ScriptOutcome::Completed;
}

bool ScriptRunner::ExecExpr(std::string_view statement) { return Run(statement) == ScriptOutcome::Completed; }

ScriptOutcome RunScriptText(const std::string& macroName, const std::string& text, const std::vector<vbs::Value>* args) {
  clsScript& script = TheScript();
  // The check comes before anything changes, so a refused run leaves screen refresh and the
  // running-macro name untouched.
  if (script.Depth() >= clsScript::kMaxDepth) {
    CurrentUi().MsgBox("The macro " + macroName + " was not run: macros may run one another only " +
                       std::to_string(clsScript::kMaxDepth) + " deep.");
    return ScriptOutcome::Failed;
  }
  // Each run starts with screen refresh on, so an earlier run's off setting does not carry into
  // it.
  script.ScreenRefresh(true);
  LogComments(macroName, text);
  ScriptRunner runner(script);
  // scope is declared after runner, so it is destroyed first and pops the runner pointer while the
  // runner still exists.
  RunScope scope(script, runner, macroName);
  if (args) {
    // Args(1 .. n) as a macro run by another one sees them.
    std::vector<vbs::Value> items(clsScript::kMaxArgs + 1);
    for (std::size_t i = 0; i < args->size() && i < static_cast<std::size_t>(clsScript::kMaxArgs); ++i) {
      items[i + 1] = (*args)[i];
    }
    runner.Engine().SetVariable("Args", vbs::Value::ArrayOf(std::move(items)));
  }
  return runner.Run(text);
}

ScriptOutcome RunMacroFile(const std::string& macroName, const std::string& path) {
  // An empty file text is blank, so it runs as Empty.
  return RunScriptText(macroName, ReadScriptFile(path, ""));
}

}  // namespace tf
