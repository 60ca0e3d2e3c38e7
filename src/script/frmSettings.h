#pragma once
// The settings dialog a command dialog's "Settings..." button opens: the command's saved
// settings, to load into the dialog or delete, and a description under which to save the
// dialog's present settings. Opened without a command dialog (its opener) it refuses with
// "Internal Error: Settings and Type not set.".
//
// Controls: lstSettings (the saved descriptions), txtDescription, cmdSave, cmdLoad, cmdDelete,
// cmdCancel.

#include <memory>
#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class frmSettings : public Form {
 public:
  frmSettings();
  bool Initialize() override;

  void cmdSave_Click();
  void cmdLoad_Click();
  void cmdDelete_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  // The command dialog, or nullptr after telling the user it has gone.
  std::shared_ptr<Form> CommandDialog();
  // The chosen settings file (with the command dialog), or nothing after telling the user.
  std::optional<std::string> ChosenFile(std::shared_ptr<Form>& opener);
  void FillList();
};

}  // namespace tf
