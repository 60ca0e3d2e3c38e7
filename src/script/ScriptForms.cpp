/*
 * Registers the three macro dialogs with the form factory, each key paired with a factory for its
 * form type.
 */
#include "script/ScriptForms.h"

#include "addin/FormFactory.h"
#include "script/frmMacros.h"
#include "script/frmSettings.h"
#include "script/frmStatus.h"

namespace tf {

void RegisterScriptForms() {
  RegisterForm("Macros", MakeForm<frmMacros>);
  RegisterForm("Settings", MakeForm<frmSettings>);
  RegisterForm("Status", MakeForm<frmStatus>);
}

}  // namespace tf
