#pragma once
// Scripts' MsgBox and InputBox through the program's Ui (the command line's, a test's), so a
// macro's questions are answered the way every other question of the program is.

#include "script/vbs/ScriptUi.h"

namespace tf {

class ScriptUiBridge : public vbs::ScriptUi {
 public:
  // Yes/No, Yes/No/Cancel, OK/Cancel and OK go through as they are; Retry/Cancel is shown as
  // OK/Cancel (OK for Retry) and Abort/Retry/Ignore as Yes/No/Cancel (Retry, Ignore, Abort).
  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
};

}  // namespace tf
