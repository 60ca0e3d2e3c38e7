#pragma once
// The one list of every command dialog: RegisterAllForms registers the dialogs of every
// subsystem with the dialog factory (addin/FormFactory.h). The program calls it once at
// start-up, tests before they create dialogs; calling it again does no harm.

namespace tf {

void RegisterAllForms();

}  // namespace tf
