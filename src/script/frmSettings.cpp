/*
 * Runs the settings dialog belonging to the command dialog that opened it (Opener): it lists the
 * settings saved under the opener's CommandKey, saves the present ones under the typed
 * description, and loads or deletes a chosen entry. Every button first goes through CommandDialog,
 * which closes this dialog when the opener is missing or no longer loaded. ChosenFile adds the
 * selection check and turns the chosen description into a file path with SettingsPath. Initialize
 * returns false when there is no opener or its key is empty.
 */
#include "script/frmSettings.h"

#include <filesystem>

#include "addin/Ui.h"
#include "resources/clsLanguage.h"
#include "resources/modLanguage.h"
#include "script/DialogSettings.h"
#include "script/MacroStore.h"

namespace tf {

frmSettings::frmSettings() : Form("frmSettings", "Settings") {
  SetCommandDialog(false);  // it belongs to the command dialog that opened it
  AddControl(ControlKind::Label, "lblSettings").SetCaption("Saved settings");
  AddControl(ControlKind::ListBox, "lstSettings");
  AddControl(ControlKind::Label, "lblDescription").SetCaption("Description");
  AddControl(ControlKind::TextBox, "txtDescription");
  AddControl(ControlKind::CommandButton, "cmdSave").SetCaption("Save");
  AddControl(ControlKind::CommandButton, "cmdLoad").SetCaption("Load");
  AddControl(ControlKind::CommandButton, "cmdDelete").SetCaption("Delete");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdSave_Click", [this] { cmdSave_Click(); });
  AddAction("cmdLoad_Click", [this] { cmdLoad_Click(); });
  AddAction("cmdDelete_Click", [this] { cmdDelete_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("lstSettings_DblClick", [this] { cmdLoad_Click(); });
}

bool frmSettings::Initialize() {
  TheLanguage().LocalizeForm(*this);
  std::shared_ptr<Form> opener = Opener();
  if (!opener || opener->CommandKey().empty()) {
    CurrentUi().MsgBox(Msg(-1, "Internal Error: Settings and Type not set."));
    return false;
  }
  // The opener's SettingsTitle is appended to the localized caption.
  SetCaption(Caption() + ": " + opener->SettingsTitle());
  FillList();
  return true;
}

void frmSettings::FillList() {
  std::shared_ptr<Form> opener = Opener();
  // With no opener, the list is emptied.
  Get("lstSettings").SetItems(opener ? SavedSettings(opener->CommandKey()) : std::vector<std::string>());
}

std::shared_ptr<Form> frmSettings::CommandDialog() {
  std::shared_ptr<Form> opener = Opener();
  if (!opener || !opener->IsLoaded()) {
    CurrentUi().MsgBox(Msg(-1, "A required worksheet has been closed"));
    // This dialog closes itself here, so callers only need to return on nullptr.
    Unload();
    return nullptr;
  }
  return opener;
}

void frmSettings::cmdSave_Click() {
  std::shared_ptr<Form> opener = CommandDialog();
  if (!opener) return;
  // The dialog closes only after a successful save; otherwise it stays open for another try.
  if (SaveDialogSettings(*opener, Get("txtDescription").Text())) Unload();
}

// Also hands back the command dialog through `opener`, so callers reach it without a second
// lookup.
std::optional<std::string> frmSettings::ChosenFile(std::shared_ptr<Form>& opener) {
  opener = CommandDialog();
  if (!opener) return std::nullopt;
  // The list's text is the selected description; empty means nothing is chosen.
  const std::string chosen = Get("lstSettings").Text();
  if (chosen.empty()) {
    CurrentUi().MsgBox(Msg(-1, "You have not selected any settings."));
    return std::nullopt;
  }
  return SettingsPath(opener->CommandKey(), chosen);
}

void frmSettings::cmdLoad_Click() {
  std::shared_ptr<Form> opener;
  const std::optional<std::string> path = ChosenFile(opener);
  if (!path) return;
  // The dialog closes first, so the settings land in the command dialog alone.
  Unload();
  LoadDialogSettings(*opener, *path);
}

void frmSettings::cmdDelete_Click() {
  std::shared_ptr<Form> opener;
  const std::optional<std::string> chosen = ChosenFile(opener);
  if (!chosen) return;
  if (CurrentUi().MsgBox(Msg(-1, "Are you sure?"), MsgBoxButtons::YesNo, Msg(-1, "Confirm")) != MsgBoxResult::Yes) {
    return;
  }
  const std::string& path = *chosen;
  std::error_code ec;
  // A false result with no `ec` means the file was already gone, and the message then carries no
  // reason.
  if (!std::filesystem::remove(path, ec) || ec) {
    CurrentUi().MsgBox(Msg(-1, "Unable to delete ") + path + (ec ? ": " + ec.message() : std::string()));
  }
  // Rebuilt in every case, so the list shows what is left on disk.
  FillList();
}

}  // namespace tf
