#pragma once
// The macro dialog: the user's macros (and the built-in ones) to run, create, record, edit,
// rename and delete, and the Stop button of a recording. While a macro is being recorded only
// Stop is enabled; Record closes the dialog so the user can work, and every command that
// finishes meanwhile adds its step.
//
// Controls: lstMacros (the macros; item data 1 marks a built-in one), chkCloseOnRun (close
// the dialog before a macro runs; setting "CloseOnRun" of section "Macros"), cmdRun, cmdNew,
// cmdRecord, cmdStopRecording, cmdEdit, cmdRename, cmdDelete, cmdClose. A double click on the
// list (lstMacros_DblClick) is Run.

#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class frmMacros : public Form {
 public:
  frmMacros();
  bool Initialize() override;
  std::string MainAction() const override { return "cmdRun_Click"; }

  void cmdRun_Click();
  void cmdNew_Click();
  void cmdRecord_Click();
  void cmdStopRecording_Click();
  void cmdEdit_Click();
  void cmdRename_Click();
  void cmdDelete_Click();
  void cmdClose_Click() { Unload(); }

 private:
  void FillList(const std::string& select = std::string());
  // While recording only Stop is enabled; otherwise all but Stop.
  void EnableButtons();
  // The chosen macro's name, or nothing after telling the user none is chosen.
  std::optional<std::string> Chosen();
  // The chosen macro when it is the user's own; nothing after telling the user that none is
  // chosen or, with `builtInRefusal`, that it is a built-in one.
  std::optional<std::string> ChosenUserMacro(const std::string& builtInRefusal);
  // Asks for a new macro's name and creates its empty file; the name, or nothing when the
  // user cancelled or was refused.
  std::optional<std::string> CreateMacro(const std::string& title);
  // A name the user typed that may become a macro file: nothing after telling why not.
  std::optional<std::string> CheckNewName(const std::optional<std::string>& typed);
};

}  // namespace tf
