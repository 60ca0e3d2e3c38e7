#pragma once
// Saving a command dialog's settings under a description and loading them back into the open
// dialog: what the settings dialog's buttons do, and what the command line's --save-settings
// and --settings do. Every refusal is shown to the user as the settings dialog shows it.

#include <string>
#include <vector>

namespace tf {

class Form;

// Writes "<data folder>/Settings/<command key>/<description>.tallyframe". Refused (with the
// message shown) without a command key, while a macro is being recorded, for an empty
// description or one that breaks the name rule, when the folder cannot be made, when the user
// will not overwrite an existing file, or when the file cannot be written. True when written.
bool SaveDialogSettings(const Form& form, const std::string& description);

// Runs a settings file while the dialog is loaded (its GetForm finds the dialog by name).
// True when the file ran to its end.
bool LoadDialogSettings(const Form& form, const std::string& path);

// The descriptions of a command's saved settings, in alphabetical order.
std::vector<std::string> SavedSettings(const std::string& commandKey);

}  // namespace tf
