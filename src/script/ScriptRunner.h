#pragma once
// The script runner: one run of a script text in an engine of its own, with the script object
// visible as `Tallyframe` (its members also without the prefix) and "Ctrls", the runner's
// (empty) control collection. Scripts nest: a macro may run another through Tallyframe.Run.
//
//   RunMacroFile("Monthly", MacroPath("Monthly"));
//
// A script that calls EndScript (a name nothing defines, which generated scripts call to stop)
// ends normally and silently. Any other error is kept as the script object's last error and
// shown in one message of five lines: "Description: ...", "Script Text: ...",
// "Error Number: ...", "Line Number: ...", "Column Number: ...".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/vbs/Value.h"

namespace tf {

namespace vbs {
class Engine;
class ScriptUi;
}
class clsScript;

enum class ScriptOutcome {
  Empty,      // there was no text to run
  Completed,  // ran to its end
  Ended,      // stopped itself with EndScript
  Failed,     // a script error, shown to the user
};

class ScriptRunner {
 public:
  explicit ScriptRunner(clsScript& script);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Executes the text as statements (nothing for an empty text). Variables and procedures stay
  // defined for the runner's later calls.
  ScriptOutcome Run(std::string_view text);
  // The value of an expression ("Args(1)", "x + 1"); nothing after an error (shown).
  std::optional<vbs::Value> GetVar(std::string_view name);
  // Executes name = value: a text between double quotes (quotes doubled), a date between "#",
  // anything else as its text. False after an error (shown), or for a value that has no
  // literal (an object, an array).
  bool SetVar(std::string_view name, const vbs::Value& value);
  // Executes name = expression.
  bool SetVarExpr(std::string_view name, std::string_view expression);
  // Executes one statement.
  bool ExecExpr(std::string_view statement);

  vbs::Engine& Engine() { return *engine_; }

 private:
  ScriptOutcome Handle(bool ok);

  clsScript& script_;
  std::unique_ptr<vbs::ScriptUi> bridge_;
  std::unique_ptr<vbs::Engine> engine_;
};

// The statement SetVar executes, or nothing for a value without a literal.
std::optional<std::string> SetVarStatement(std::string_view name, const vbs::Value& value);

// Runs a script text as the macro `macroName`: the screen refresh goes on, the running-macro
// name is set, a runner runs the text (with Args(1 ..) set from `args` when given) and goes
// away. The running-macro name is the outer one again afterwards ("" at the outermost level).
ScriptOutcome RunScriptText(const std::string& macroName, const std::string& text,
                            const std::vector<vbs::Value>* args = nullptr);
// The same with the text of a macro file (ReadScriptFile(path, "")); an unreadable file runs
// as empty text.
ScriptOutcome RunMacroFile(const std::string& macroName, const std::string& path);

}  // namespace tf
