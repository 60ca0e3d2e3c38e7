#pragma once
// Registers the dialogs of the macro subsystem with the dialog factory: "Macros" (the macro
// dialog), "Settings" (the settings dialog a command dialog's Settings button opens) and
// "Status" (the status form a macro may show).

namespace tf {

void RegisterScriptForms();

}  // namespace tf
