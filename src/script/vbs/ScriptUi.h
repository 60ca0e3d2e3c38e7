#pragma once
// The user-interface services a script's MsgBox and InputBox go through. The host program
// supplies them (a dialog, a terminal prompt, or queued answers in tests), so scripts run
// unattended wherever the host wants.

#include <optional>
#include <string>

namespace tf::vbs {

class ScriptUi {
 public:
  virtual ~ScriptUi() = default;
  // Shows `prompt` with the buttons and icon coded in `buttons` (vbOKOnly 0, vbOKCancel 1,
  // vbAbortRetryIgnore 2, vbYesNoCancel 3, vbYesNo 4, vbRetryCancel 5; vbDefaultButton2 256,
  // vbDefaultButton3 512; icons 16/32/48/64). Returns the button chosen: vbOK 1, vbCancel 2,
  // vbAbort 3, vbRetry 4, vbIgnore 5, vbYes 6, vbNo 7. `title` is empty when the script gave none.
  virtual int MessageBox(const std::string& prompt, int buttons, const std::string& title) = 0;
  // Asks for a line of text. nullopt when the user cancelled: the script then gets "".
  virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
};

}  // namespace tf::vbs
