/*
 * Maps the script engine's MsgBox button codes onto the program's Ui dialogs, and the Ui's answers
 * back to script result codes; InputBox passes straight through. The low three bits pick the
 * button set. A set the Ui lacks is shown as a similar one and the answer is translated: Yes on an
 * Abort/Retry/Ignore prompt returns kRetry (4).
 */
#include "script/ScriptUiBridge.h"

#include "addin/Ui.h"

namespace tf {

int ScriptUiBridge::MessageBox(const std::string& prompt, int buttons, const std::string& title) {
  constexpr int kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5;
  Ui& ui = CurrentUi();
  switch (buttons & 7) {
    case 1: return static_cast<int>(ui.MsgBox(prompt, MsgBoxButtons::OKCancel, title));
    case 2: {
      const MsgBoxResult r = ui.MsgBox(prompt, MsgBoxButtons::YesNoCancel, title);
      return r == MsgBoxResult::Yes ? kRetry : r == MsgBoxResult::No ? kIgnore : kAbort;
    }
    case 3: return static_cast<int>(ui.MsgBox(prompt, MsgBoxButtons::YesNoCancel, title));
    case 4: return static_cast<int>(ui.MsgBox(prompt, MsgBoxButtons::YesNo, title));
    case 5: return ui.MsgBox(prompt, MsgBoxButtons::OKCancel, title) == MsgBoxResult::OK ? kRetry : kCancel;
    // Any other code, including 0, shows OK alone and returns kOK.
    default: ui.MsgBox(prompt, MsgBoxButtons::OK, title); return kOK;
  }
}

std::optional<std::string> ScriptUiBridge::InputBox(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultText) {
  return CurrentUi().InputBox(prompt, title, defaultText);
}

}  // namespace tf
