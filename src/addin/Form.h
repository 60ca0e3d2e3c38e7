#pragma once
// A dialog without a window: named controls in dialog order and named actions
// ("cmdDone_Click"). A front end renders it, a macro or the command line sets its controls and
// presses its buttons, a test does the same. Every command dialog derives from Form, builds
// its controls in its constructor, decides in Initialize whether it can run, and unloads
// itself when its action has done its work; a refused action leaves it loaded.
//
// Macros and saved settings come with the framework. A command dialog takes part with two lines:
//
//   frmGaps::frmGaps() : Form("frmGaps", "Gaps") {
//     ... controls ...
//     AddSettingsButton();                 // cmdSettings: save and load the dialog's settings
//   }
//   void frmGaps::cmdDone_Click() {
//     ... the command's work, which succeeded ...
//     std::vector<RequiredColumn> needed;  // the columns the step needs (table/RequiredColumns.h)
//     AddRequiredColumns(needed, keys, schema_);
//     RecordMacroStep(needed);             // while a macro is recorded: this step
//     Unload();
//   }
//
// Every control is then written out by its kind. A dialog whose settings title is not its
// command key overrides SettingsTitle(); one whose options go beyond its controls (a band grid,
// a query object) overrides EmitControlLines to add its lines; one whose action is not
// cmdDone passes the action's name ("Profile") to RecordMacroStep.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addin/Control.h"
#include "addin/LocalizableForm.h"

namespace tf {

class ScriptBuffer;
struct RequiredColumn;

class Form : public LocalizableForm, public std::enable_shared_from_this<Form> {
 public:
  // name: the dialog's object name ("frmStats"); caption: its title.
  Form(std::string name, std::string caption);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  // A free text the opener leaves for the dialog (the form's Tag).
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // ---- Controls, in dialog order -------------------------------------------------------
  Control& AddControl(ControlKind kind, std::string name, int index = Control::kNoIndex);
  // The control of that name (case-insensitive) and index, or nullptr.
  Control* Find(std::string_view name, int index = Control::kNoIndex) const;
  // The same, raising ControlError naming the dialog and the control when there is none.
  Control& Get(std::string_view name, int index = Control::kNoIndex) const;
  // The members of a control array, by index.
  std::vector<Control*> ControlArray(std::string_view name) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }

  // ---- Actions -------------------------------------------------------------------------
  // Registers a named action, usually "<button>_Click". A button whose name has an action
  // "<name>_Click" runs it when clicked.
  void AddAction(std::string name, std::function<void()> action);
  bool HasAction(std::string_view name) const;
  // Runs the action of that name (case-insensitive; "cmdDone" finds "cmdDone_Click").
  // False when there is none.
  bool Run(std::string_view name);
  std::vector<std::string> ActionNames() const;
  // The action the dialog exists for ("cmdDone_Click" unless the dialog says otherwise).
  virtual std::string MainAction() const { return "cmdDone_Click"; }

  // ---- Life ----------------------------------------------------------------------------
  // Called once before the dialog is shown: False when it cannot run (it has told the user
  // why), and the caller unloads it.
  virtual bool Initialize() { return true; }
  // A command dialog clears the no-dialog-open flag while it is loaded; tool windows and the
  // progress window do not.
  bool IsCommandDialog() const { return commandDialog_; }
  void SetCommandDialog(bool on) { commandDialog_ = on; }
  // Enters the list of loaded dialogs (and clears the no-dialog-open flag for a command
  // dialog). Loading twice does nothing.
  void Load();
  // Leaves the list of loaded dialogs and hides; a command dialog sets the no-dialog-open flag
  // again. Unloading an unloaded dialog does nothing.
  void Unload();
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }

  // The loaded dialogs, oldest first.
  static std::vector<std::shared_ptr<Form>> LoadedForms();
  // The loaded dialog of that object name (case-insensitive), or nullptr.
  static std::shared_ptr<Form> FindLoaded(std::string_view name);
  // Unloads every loaded dialog.
  static void UnloadAll();

  // ---- Macros and saved settings --------------------------------------------------------
  // The key the dialog factory made this dialog for ("Sort", "QBETag"): a recorded step loads
  // the dialog by it and its settings files are kept under it. Empty for a dialog made directly.
  const std::string& CommandKey() const { return commandKey_; }
  void SetCommandKey(std::string key) { commandKey_ = std::move(key); }
  // The command's name in the title line of its settings files: the command key unless the
  // dialog calls itself otherwise ("Stratified Profile").
  virtual std::string SettingsTitle() const { return commandKey_; }
  // The lines that set the dialog's controls, in a recorded step and in a settings file: those
  // of every control in dialog order (EmitControlLines of ScriptEmission.h). A dialog whose
  // options go beyond its controls adds its own lines after them.
  virtual void EmitControlLines(ScriptBuffer& buffer) const;
  // Writes the dialog's settings file at `path`. Refused while a macro is being recorded (the
  // buffer holds the macro); false with the reason in `error`.
  virtual bool EmitSettings(const std::string& path, std::string& error) const;
  // A command dialog calls this when its action has done its work: while a macro is being
  // recorded the dialog's step is appended to it (the columns the step needs in the sheet, the
  // dialog, its controls' values, the button cmd<action>). A step that no longer fits is left
  // out and the user told so.
  void RecordMacroStep(const std::vector<RequiredColumn>& columns, const std::string& action = "Done") const;
  void RecordMacroStep() const;
  // The settings button of a command dialog: cmdSettings, whose click opens the settings
  // dialog (key "Settings") on this dialog.
  void AddSettingsButton();
  void cmdSettings_Click();
  // The workbook and sheet that were active when the dialog was loaded: those its command works
  // on. Empty when none was.
  const std::string& SourceWorkbook() const { return sourceWorkbook_; }
  const std::string& SourceSheet() const { return sourceSheet_; }
  // The dialog that opened this one (the command dialog of the settings dialog), while loaded.
  std::shared_ptr<Form> Opener() const { return opener_.lock(); }
  void SetOpener(const std::shared_ptr<Form>& opener) { opener_ = opener; }

  // ---- Translation ---------------------------------------------------------------------
  std::string FormName() const override { return name_; }
  std::string Title() const override { return caption_; }
  void SetTitle(std::string_view title) override { caption_ = std::string(title); }
  bool HasControl(std::string_view name, int index) const override;
  std::string ControlCaption(std::string_view name, int index) const override;
  bool SetControlCaption(std::string_view name, int index, std::string_view caption) override;

 private:
  struct Action {
    std::string name;
    std::function<void()> run;
  };
  const Action* FindAction(std::string_view name) const;
  void RememberSourceSheet();

  std::string name_;
  std::string caption_;
  std::string tag_;
  std::string commandKey_;
  std::string sourceWorkbook_;
  std::string sourceSheet_;
  std::weak_ptr<Form> opener_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<Action> actions_;
  bool commandDialog_ = true;
  bool loaded_ = false;
  bool visible_ = false;
};

}  // namespace tf
