#pragma once
// Opening a file in the user's text editor from a terminal program: the command in VISUAL, else
// in EDITOR, split at blanks into the program and its options ("code --wait"), with the file
// path added as one more argument. No shell ever sees the path or the command.

#include <string>

namespace tf {

// Runs the editor on the file and waits for it. False with the reason in `error` when neither
// variable names an editor, it cannot be started, or it ends with a failure status.
bool LaunchEditor(const std::string& path, std::string& error);

}  // namespace tf
