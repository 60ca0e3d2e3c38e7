#include "commands/AddinForms.h"

#include "addin/FormFactory.h"
#include "commands/frmPreferences.h"
#include "commands/frmShortcuts.h"

namespace tf {

void RegisterAddinForms() {
  RegisterForm("Preferences", MakeForm<frmPreferences>);
  RegisterForm("Shortcuts", MakeForm<frmShortcuts>);
}

}  // namespace tf
