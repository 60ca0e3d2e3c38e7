#pragma once
// The script object: what macros reach through the name `Tallyframe` (or without the prefix),
// and the state of the script runner. Through it a macro loads command dialogs by their keys,
// sets their controls and presses their buttons, checks the columns of the active sheet, shows
// progress, and reaches the host's application, workbook, sheet and ranges. One object exists
// per process (TheScript()); the binding that scripts see is ScriptObject.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "script/vbs/EngineOptions.h"
#include "script/vbs/ScriptError.h"
#include "script/vbs/Value.h"

namespace tf {

namespace host {
class Application;
}
namespace vbs {
class ScriptUi;
}

class Form;
class ScriptRunner;

class clsScript {
 public:
  // Deepest nesting of scripts that run scripts (Tallyframe.Run).
  static constexpr int kMaxDepth = 16;
  // Most arguments Tallyframe.Run passes (Args(1) .. Args(16)).
  static constexpr int kMaxArgs = 16;

  clsScript();
  ~clsScript();
  clsScript(const clsScript&) = delete;
  clsScript& operator=(const clsScript&) = delete;

  // ---- Runner state -------------------------------------------------------------------
  int Depth() const { return depth_; }
  // The macro that runs now; empty when none.
  const std::string& RunningMacro() const { return runningMacro_; }
  bool ScreenRefreshFlag() const { return screenRefresh_; }
  // The last script error shown (number 0 when none since the start).
  const vbs::ScriptError& LastError() const { return lastError_; }
  // The innermost running script, for code called from it (GetVar, SetVar ...); nullptr.
  ScriptRunner* CurrentRunner() const { return runners_.empty() ? nullptr : runners_.back(); }
  // Where scripts' MsgBox and InputBox go: the program's Ui unless a front end says otherwise.
  // Not owned.
  void SetScriptUi(vbs::ScriptUi* ui) { scriptUi_ = ui; }
  vbs::ScriptUi* ScriptUi() const { return scriptUi_; }
  // The limits of the engines scripts run in (memory, depth).
  void SetEngineOptions(const vbs::EngineOptions& options) { engineOptions_ = options; }
  const vbs::EngineOptions& EngineOptions() const { return engineOptions_; }
  // Asked while a script runs; true stops it ("User interrupt occurred").
  void SetCancelHook(std::function<bool()> hook) { cancelHook_ = std::move(hook); }
  const std::function<bool()>& CancelHook() const { return cancelHook_; }

  // What the outermost run did, for front ends that report it.
  // A required-columns check was answered No or Cancel: the macro stopped before its step.
  bool RequiredColumnsRefused() const { return requiredColumnsRefused_; }
  // Command dialogs a script loaded that are still loaded (a step whose action refused).
  std::vector<std::shared_ptr<Form>> DialogsLeftOpen() const;
  // Clears the two above, before a run from a front end.
  void ResetOutcome();

  // ---- Members scripts see --------------------------------------------------------------
  // The query object of query-by-example macros (Tallyframe.QBE). Made on first use by the
  // maker the query dialogs install (SetQBEMaker), while a script has not set one of its own.
  vbs::Value QBE;
  static void SetQBEMaker(std::function<vbs::Value()> maker);
  vbs::Value& QBEObject();

  // Runs a macro (by name) or a script text (beginning with an apostrophe) with Args(1 ..
  // count) set from `args` (1-based: args[0] is Args(1)). False when there was no text to run.
  bool Run(const std::string& macroOrText, const std::vector<vbs::Value>& args);

  host::Application& Application() const;  // HostError when no host is connected
  host::WorkbookPtr Workbook() const;       // the active workbook, nullptr when none
  host::WorksheetPtr Sheet() const;         // the active sheet, nullptr when none
  host::Range Range(const std::string& address) const;  // of the active sheet; HostError
  // The formula of a cell of the active sheet ("=A1*2"), or its value as text.
  std::string Formula(const std::string& address) const;
  void SetFormula(const std::string& address, const std::string& formula) const;

  // The loaded dialog of that object name ("frmSort"), or nullptr.
  std::shared_ptr<Form> GetForm(const std::string& name) const;
  // A new dialog of the command key, or nullptr for a key no dialog has.
  std::shared_ptr<Form> CreateNewForm(const std::string& key) const;
  // Creates, translates, loads and initialises the dialog of the key; nullptr when there is
  // none or its Initialize refused (it is unloaded then). Hidden by default while the screen
  // refresh is off. "Status" becomes the status form.
  std::shared_ptr<Form> FormLoad(const std::string& key, std::optional<bool> hidden = std::nullopt);
  void FormUnload(Form& form);

  // Pairs of column name and type letter ("N", "D", "T"). True when the active sheet has every
  // column with that type; otherwise asks whether to pick another sheet and checks that one.
  bool CheckRequiredColumns(const std::vector<std::pair<std::string, std::string>>& pairs);
  // "Number", "Date" or "Text" for the active sheet's column of that name; "" otherwise.
  std::string FieldType(const std::string& name) const;

  void ScreenRefresh(bool on);
  // Updates the status form: two lines and a percentage (0-100, -1 leaves it).
  void StatusForm(const std::string& message1, const std::string& message2, int percent);
  std::shared_ptr<Form> StatusFormDialog() const { return statusForm_; }

  // Procedures of the host's own macro language: this host has none, so each raises a script
  // error saying so.
  vbs::Value VBARun(const std::string& procedure, const std::vector<vbs::Value>& args);

 private:
  friend class RunScope;
  int depth_ = 0;
  std::string runningMacro_;
  bool screenRefresh_ = true;
  vbs::ScriptError lastError_;
  std::vector<ScriptRunner*> runners_;
  vbs::ScriptUi* scriptUi_ = nullptr;
  vbs::EngineOptions engineOptions_;
  std::function<bool()> cancelHook_;
  bool requiredColumnsRefused_ = false;
  std::vector<std::weak_ptr<Form>> loadedByScripts_;
  std::shared_ptr<Form> statusForm_;

  friend class ScriptRunner;
  void SetLastError(const vbs::ScriptError& e) { lastError_ = e; }
};

// The process's script object (created on first use and kept in the program-wide state).
clsScript& TheScript();

}  // namespace tf
