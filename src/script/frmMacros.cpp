/*
 * Runs the macros dialog: it builds the controls, binds each click name to a member function,
 * fills the list from ListMacros, and enables either the editing buttons or Stop depending on
 * whether MacroRecording is active. Run, Edit, Rename and Delete start from Chosen or
 * ChosenUserMacro; the last three refuse built-in macros. New and Record get their name through
 * CreateMacro and CheckNewName. Any handler that changes macro files then rebuilds the list with
 * FillList, passing the name to reselect. All user messages go through Tell.
 */
#include "script/frmMacros.h"

#include <filesystem>

#include "addin/MacroRecording.h"
#include "addin/Ui.h"
#include "addin/modPerUser.h"
#include "resources/clsLanguage.h"
#include "resources/modLanguage.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"

namespace tf {

namespace {

constexpr const char* kSection = "Macros";

void Tell(const std::string& text) { CurrentUi().MsgBox(text); }

// Item data 1 marks a built-in entry, as FillList stores it.
bool IsBuiltInItem(const Control& list, int i) { return list.ItemData(i) == 1; }

}  // namespace

frmMacros::frmMacros() : Form("frmMacros", "Macros") {
  AddControl(ControlKind::ListBox, "lstMacros");
  Control& close = AddControl(ControlKind::CheckBox, "chkCloseOnRun");
  close.SetCaption("Close this window when a macro runs");
  // Writes the setting on every click, which is why Initialize detaches this handler while it sets
  // the stored value.
  close.onClick = [](Control& c) { modPerUser::SaveUserSetting(kSection, "CloseOnRun", modPerUser::FlagText(c.Checked())); };
  AddControl(ControlKind::CommandButton, "cmdRun").SetCaption("Run");
  AddControl(ControlKind::CommandButton, "cmdNew").SetCaption("New...");
  AddControl(ControlKind::CommandButton, "cmdRecord").SetCaption("Record...");
  AddControl(ControlKind::CommandButton, "cmdStopRecording").SetCaption("Stop Recording");
  AddControl(ControlKind::CommandButton, "cmdEdit").SetCaption("Edit");
  AddControl(ControlKind::CommandButton, "cmdRename").SetCaption("Rename...");
  AddControl(ControlKind::CommandButton, "cmdDelete").SetCaption("Delete");
  AddControl(ControlKind::CommandButton, "cmdClose").SetCaption("Close");
  AddAction("cmdRun_Click", [this] { cmdRun_Click(); });
  AddAction("lstMacros_DblClick", [this] { cmdRun_Click(); });
  AddAction("cmdNew_Click", [this] { cmdNew_Click(); });
  AddAction("cmdRecord_Click", [this] { cmdRecord_Click(); });
  AddAction("cmdStopRecording_Click", [this] { cmdStopRecording_Click(); });
  AddAction("cmdEdit_Click", [this] { cmdEdit_Click(); });
  AddAction("cmdRename_Click", [this] { cmdRename_Click(); });
  AddAction("cmdDelete_Click", [this] { cmdDelete_Click(); });
  AddAction("cmdClose_Click", [this] { cmdClose_Click(); });
}

bool frmMacros::Initialize() {
  TheLanguage().LocalizeForm(*this);
  FillList();
  Control& close = Get("chkCloseOnRun");
  // The click handler is taken off while the saved value is applied, so setting it cannot write
  // the setting straight back.
  const auto handler = std::move(close.onClick);
  // The default "1" means closing on run is on when no setting has been saved yet.
  close.SetValue(Variant(modPerUser::ReadFlag(modPerUser::GetUserSetting(kSection, "CloseOnRun", "1")) ? kChecked
                                                                                                        : kUnchecked));
  close.onClick = handler;
  // Runs after the checkbox is set, so the buttons match the current recording state when the
  // dialog opens.
  EnableButtons();
  return true;
}

// Rebuilds the list from ListMacros. When `select` is given, the user macro of that name becomes
// selected.
void frmMacros::FillList(const std::string& select) {
  Control& list = Get("lstMacros");
  list.Clear();
  for (const MacroEntry& m : ListMacros()) {
    list.AddItem(m.name);
    list.SetItemData(list.ListCount() - 1, m.builtIn ? 1 : 0);
  }
  if (!select.empty()) {
    for (int i = 0; i < list.ListCount(); ++i) {
      // Only a user item can be selected, so a built-in macro with the same name is never picked.
      // The loop does not stop at a match, so the last matching item wins.
      if (list.List(i) == select && !IsBuiltInItem(list, i)) list.SetListIndex(i);
    }
  }
}

void frmMacros::EnableButtons() {
  const bool recording = MacroRecording::Instance().IsRecording();
  for (const char* name : {"cmdRun", "cmdNew", "cmdRecord", "cmdEdit", "cmdRename", "cmdDelete"}) {
    Get(name).SetEnabled(!recording);
  }
  Get("cmdStopRecording").SetEnabled(recording);
}

std::optional<std::string> frmMacros::Chosen() {
  const Control& list = Get("lstMacros");
  // A negative ListIndex means no item is selected.
  if (list.ListIndex() < 0) {
    Tell(Msg(-1, "You have not selected a macro."));
    return std::nullopt;
  }
  return list.List(list.ListIndex());
}

std::optional<std::string> frmMacros::ChosenUserMacro(const std::string& builtInRefusal) {
  std::optional<std::string> name = Chosen();
  // The built-in test uses the name through IsBuiltIn, not the item data in the list.
  if (name && IsBuiltIn(*name)) {
    Tell(builtInRefusal);
    return std::nullopt;
  }
  return name;
}

void frmMacros::cmdRun_Click() {
  const std::optional<std::string> name = Chosen();
  if (!name) return;
  const std::string path = MacroPath(*name);
  // An empty path means the macro file has gone since the list was filled, so the list is
  // refreshed instead of running it.
  if (path.empty()) {
    Tell(Msg(-1, "The macro no longer exists: ") + *name);
    FillList();
    return;
  }
  // The dialog goes first, so the macro's own dialogs are the only ones open.
  if (Get("chkCloseOnRun").Checked()) Unload();
  RunMacroFile(*name, path);
}

std::optional<std::string> frmMacros::CheckNewName(const std::optional<std::string>& typed) {
  if (!typed || typed->empty()) return std::nullopt;  // an empty answer cancels
  // NewMacroNameProblem gives a message only when the name cannot be used.
  if (const std::optional<std::string> problem = NewMacroNameProblem(*typed)) {
    Tell(*problem);
    return std::nullopt;
  }
  return typed;
}

std::optional<std::string> frmMacros::CreateMacro(const std::string& title) {
  const std::optional<std::string> name =
      CheckNewName(CurrentUi().InputBox(Msg(-1, "Enter a name for the new macro"), title));
  if (!name) return std::nullopt;
  std::string message;
  // CreateMacroFile fills `message` when it fails.
  if (!CreateMacroFile(*name, message)) {
    Tell(message);
    return std::nullopt;
  }
  return name;
}

void frmMacros::cmdNew_Click() {
  const std::optional<std::string> name = CreateMacro(Msg(-1, "New Macro"));
  if (!name) return;
  // Reselects the new macro in the rebuilt list before the editor opens.
  FillList(*name);
  const std::string path = UserMacroPath(*name);
  // If no editor opens, the new macro still exists and stays in the list.
  if (!CurrentUi().EditFile(path)) Tell(Msg(-1, "The macro was created, but no editor could be opened for ") + path);
}

void frmMacros::cmdRecord_Click() {
  const std::optional<std::string> name = CreateMacro(Msg(-1, "Record Macro"));
  if (!name) return;
  // Recording writes to the new macro's user path, which CreateMacro has just created.
  MacroRecording::Instance().Start(*name, UserMacroPath(*name));
  // The user works in the host now; each finished command adds its step.
  Unload();
}

void frmMacros::cmdStopRecording_Click() {
  MacroRecording& recording = MacroRecording::Instance();
  if (!recording.IsRecording()) return;
  // Name and path are copied before Stop, so the error message and the reselection can still use
  // them.
  const std::string name = recording.Name();
  const std::string path = recording.Path();
  std::string error;
  if (!recording.Stop(error)) Tell(Msg(-1, "Unable to save the macro ") + path + ": " + error);
  // The list and buttons are refreshed even when saving failed, so Stop is disabled again.
  FillList(name);
  EnableButtons();
}

void frmMacros::cmdEdit_Click() {
  const std::optional<std::string> name = ChosenUserMacro(Msg(-1, "You may not edit a buit-in macro."));
  if (!name) return;
  const std::string path = MacroPath(*name);
  if (path.empty()) {
    Tell(Msg(-1, "The macro no longer exists: ") + *name);
    FillList();
    return;
  }
  if (!CurrentUi().EditFile(path)) Tell(Msg(-1, "No editor could be opened for ") + path);
}

void frmMacros::cmdRename_Click() {
  const std::optional<std::string> name = ChosenUserMacro(Msg(-1, "You may not rename a buit-in macro."));
  if (!name) return;
  const std::optional<std::string> typed =
      CurrentUi().InputBox(Msg(-1, "Enter a new name for the macro"), Msg(-1, "Rename Macro"), *name);
  // Cancelling or entering an empty name leaves silently.
  if (!typed || typed->empty()) return;
  // An unchanged name is refused before CheckNewName sees it.
  if (*typed == *name) {
    Tell(Msg(-1, "You have not changed the name"));
    return;
  }
  const std::optional<std::string> newName = CheckNewName(typed);
  if (!newName) return;
  const std::string from = UserMacroPath(*name);
  const std::string to = UserMacroPath(*newName);
  std::error_code ec;
  // The error_code overload reports failure through `ec` instead of throwing.
  std::filesystem::rename(from, to, ec);
  if (ec) {
    Tell(Msg(-1, "Unable to rename ") + from + ": " + ec.message());
    return;
  }
  FillList(*newName);
}

void frmMacros::cmdDelete_Click() {
  const std::optional<std::string> name = ChosenUserMacro(Msg(-1, "You may not delete a buit-in macro."));
  if (!name) return;
  if (CurrentUi().MsgBox(Msg(-1, "Are you sure?"), MsgBoxButtons::YesNo, Msg(-1, "Confirm")) != MsgBoxResult::Yes) {
    return;
  }
  const std::string path = UserMacroPath(*name);
  std::error_code ec;
  // remove returns false without setting `ec` when there was no file to delete. Both cases are
  // reported, and the reason is added only when `ec` holds one.
  if (!std::filesystem::remove(path, ec) || ec) {
    Tell(Msg(-1, "Unable to delete ") + path + (ec ? ": " + ec.message() : std::string()));
  }
  // The list is rebuilt whether or not the delete succeeded.
  FillList();
}

}  // namespace tf
