#include "script/frmStatus.h"

namespace tf {

frmStatus::frmStatus() : Form("frmStatus", "Progress") {
  // A progress window, not a command: other commands may start while it shows.
  SetCommandDialog(false);
  AddControl(ControlKind::Label, "lblMessage1");
  AddControl(ControlKind::Label, "lblMessage2");
}

}  // namespace tf
