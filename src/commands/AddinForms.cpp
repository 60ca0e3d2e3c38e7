#include "commands/AddinForms.h"

#include "addin/FormFactory.h"
#include "commands/frmPreferences.h"

namespace tf {

void RegisterAddinForms() { RegisterForm("Preferences", MakeForm<frmPreferences>); }

}  // namespace tf
