#pragma once
// The script engine the program embeds: runs VBScript-language text against the objects the
// host hands in, and reports any error with its number, description, source line, line and
// column. Scripts reach nothing but those objects: no components by name, no files, no shell.
//
//   tf::vbs::Engine engine;
//   engine.SetUi(&ui);
//   engine.AddNamedObject("Tallyframe", scriptObject, /*global=*/true);
//   if (!engine.Execute(text)) Show(engine.LastError().Report());

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "script/vbs/EngineOptions.h"
#include "script/vbs/Object.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/Value.h"

namespace tf::vbs {

class Interpreter;
class ScriptUi;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // MsgBox and InputBox go here; without one they fail with error 70. Not owned.
  void SetUi(ScriptUi* ui);
  // Asked now and then while a script runs (loops, calls); returning true stops the script with
  // error 18 "User interrupt occurred", which On Error Resume Next cannot catch.
  void SetCancelHook(std::function<bool()> hook);
  // Makes `object` visible to scripts as `name`. A global object's members can also be called
  // without the prefix (`ScreenRefresh True` for `Tallyframe.ScreenRefresh True`).
  void AddNamedObject(std::string_view name, const Ref<Object>& object, bool global = false);

  // Compiles all of `code` (a compile error is reported before any of it runs), then runs its
  // top-level statements. Procedures, classes and variables stay defined for later calls.
  // Returns false on an error, described by LastError().
  bool Execute(std::string_view code);
  // Compiles `code` without running or defining anything: false with the compile error in
  // LastError() when the text is not a valid script (for an editor's syntax check).
  bool Check(std::string_view code);
  // Evaluates one expression ("x + 1", "Frm.txtName").
  bool Evaluate(std::string_view expression, Value& result);
  // Calls a Sub or Function of the script; arguments that are References are passed ByRef.
  bool Call(std::string_view name, std::vector<Value> args, Value* result = nullptr);
  // Script variables at global level.
  bool GetVariable(std::string_view name, Value& value) const;
  void SetVariable(std::string_view name, Value value);

  const ScriptError& LastError() const { return lastError_; }

 private:
  template <class F>
  bool Guarded(F&& body);

  std::unique_ptr<Interpreter> interp_;
  ScriptError lastError_;
};

}  // namespace tf::vbs
