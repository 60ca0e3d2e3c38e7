/*
 * Toggles or sets the check mark of a check-box item by giving its host button the check-mark icon
 * or no icon, and deletes the item's host control; host exceptions are logged with the item's name
 * rather than thrown.
 */
#include "resources/clsMenuItem.h"

#include <stdexcept>

#include "addin/TraceLog.h"
#include "addin/host/CommandBarTypes.h"

namespace tf {

void clsMenuItem::Check() {
  if (bCheck) SetChecked(!bChecked);
}

void clsMenuItem::SetChecked(bool checked) {
  if (!bCheck) return;
  bChecked = checked;
  if (!Control || !Control->Exists() || Control->Type() != host::ControlType::Button) return;
  try {
    Control->SetFaceId(bChecked ? host::kFaceIdCheckMark : 0);
  } catch (const std::exception& e) {
    Log({"clsMenuItem.Check(", name, ") ", e.what()});
  }
}

void clsMenuItem::Delete() {
  if (Control) {
    try {
      if (Control->Exists()) Control->Delete();
    } catch (const std::exception& e) {
      Log({"clsMenuItem.Delete(", name, ") ", e.what()});
    }
  }
  Control.reset();
}

}  // namespace tf
