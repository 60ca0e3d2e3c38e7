#pragma once
// The dispatcher: every command a user starts (ribbon, menu, toolbar, combo box, restored tool
// window, the command line's "run") arrives here as a command line and a help caption.
// Dispatch decides whether the command may run now, performs the commands that need no dialog
// and opens every other command's dialog through the dialog factory.

#include <memory>
#include <string>
#include <string_view>

namespace tf {

class Form;

// What a dispatch did, for front ends that report it (the command line's exit status).
struct DispatchOutcome {
  enum class Step {
    None,            // an empty or unknown command: nothing was done
    EditMode,        // refused: a cell is being edited
    DialogOpen,      // refused: a command dialog is open; the open dialogs were brought forward
    Document,        // "!document": opened with the shell
    SheetReference,  // "@book!sheet:row": the sheet was activated
    ProgramCommand,  // a command handled before the worksheet check
    DirectAction,    // an action on the active sheet
    Import,          // an import command
    NoWorksheet,     // refused: "There are no worksheets open"
    Dialog,          // a command dialog: form holds it when it was shown
  };
  Step step = Step::None;
  bool ok = false;              // the command did its work (a dialog: it was shown)
  std::string command;          // the command name acted on (after a check-box prefix)
  std::shared_ptr<Form> form;   // the dialog shown, if any
};

// Runs one command; no exception leaves it (a failure is logged and shown).
void Dispatch(const std::string& commandLine, const std::string& helpCaption);
// The same, telling what was done.
DispatchOutcome DispatchCommand(const std::string& commandLine, const std::string& helpCaption);

// Creates the dialog of the key (unless one is given), localises it, loads it and calls its
// Initialize: when that answers True the dialog is shown and returned; when False it is
// unloaded and nullptr returned (the dialog has told the user why). An unknown key gives
// nullptr without a message.
std::shared_ptr<Form> ShowForm(const std::string& name, std::shared_ptr<Form> form = nullptr);

// True when the name is a dialog key of the command table (registered or not yet built).
bool IsDialogCommand(std::string_view name);

// The ribbon's button callback: the control id (and its tag, for the dynamic workbooks menu).
void RibbonHandler(const std::string& controlId, const std::string& tag = std::string());

// The command-bar events: a button clicked, a combo box changed. parameter is the control's
// command line, caption its caption (the help caption).
void p_mctlBtnEvents_Click(const std::string& parameter, const std::string& caption, bool& cancelDefault);
void p_mctlCmbEvents_Change(const std::string& parameter, const std::string& caption);

}  // namespace tf
