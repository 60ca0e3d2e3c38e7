/*
 * Saving checks the request step by step, shows the first reason it fails and stops there, and
 * only then has the dialog write its settings. Loading runs a saved settings file as a macro.
 * Listing returns the script files in a command's settings folder. Every message is passed through
 * Msg with -1 and shown with the current UI's MsgBox.
 */
#include "script/DialogSettings.h"

#include <filesystem>

#include "addin/Form.h"
#include "addin/MacroRecording.h"
#include "addin/Ui.h"
#include "base/Text.h"
#include "resources/modLanguage.h"
#include "script/MacroStore.h"
#include "script/ScriptRunner.h"

namespace tf {

namespace {
void Tell(const std::string& text) { CurrentUi().MsgBox(text); }
}  // namespace

bool SaveDialogSettings(const Form& form, const std::string& description) {
  if (form.CommandKey().empty()) {
    Tell(Msg(-1, "Internal Error: Settings and Type not set."));
    return false;
  }
  if (MacroRecording::Instance().IsRecording()) {
    Tell(Msg(-1, "This feature is not available when macro recording is turned on"));
    return false;
  }
  if (description.empty()) {
    Tell(Msg(-1, "You must enter a description."));
    return false;
  }
  if (!IsValidMacroName(description)) {
    Tell(Msg(-1, "The description may not contain special characters like . / ? * \\"));
    return false;
  }
  const std::string folder = SettingsFolder(form.CommandKey());
  if (!MakeFolders(folder)) {
    Tell(Msg(-1, "Unable to create folder: ") + folder);
    return false;
  }
  const std::string path = SettingsPath(form.CommandKey(), description);
  std::error_code ec;
  // The overwrite question is asked only when the file exists. A filesystem error sets ec and
  // makes exists return false, so saving then goes on without asking.
  if (std::filesystem::exists(path, ec) &&
      CurrentUi().MsgBox(Msg(-1, "That settings file already exists. Would you like to overwrite it?"),
                         MsgBoxButtons::YesNo, Msg(-1, "Confirm")) != MsgBoxResult::Yes) {
    return false;
  }
  std::string error;
  if (!form.EmitSettings(path, error)) {
    Tell(Msg(-1, "Unable to save the settings file ") + path + ": " + error);
    return false;
  }
  return true;
}

bool LoadDialogSettings(const Form& form, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    Tell(Msg(-1, "Unable to open the settings file ") + path);
    return false;
  }
  if (!form.IsLoaded()) {
    Tell(Msg(-1, "Unable load form settings."));
    return false;
  }
  // The macro is named after the file name without its folder or extension. Any outcome other than
  // Completed, such as an error, returns false.
  return RunMacroFile(std::filesystem::path(path).stem().string(), path) == ScriptOutcome::Completed;
}

std::vector<std::string> SavedSettings(const std::string& commandKey) {
  // Without a command key there is no folder to look in, so the list is empty.
  if (commandKey.empty()) return {};
  return ListScriptFiles(SettingsFolder(commandKey));
}

}  // namespace tf
