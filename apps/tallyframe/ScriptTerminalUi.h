#pragma once
// The Ui of a script run from the command line: MsgBox prints to standard output, InputBox takes
// the next --answer, else reads a line from standard input when that is a terminal (or when
// --stdin is given, for answers piped in), else stops the script with an error naming the prompt
// and the flag. Under --cancel-questions every box is cancelled.

#include <optional>
#include <string>

#include "addin/AnswerQueue.h"
#include "script/vbs/ScriptUi.h"

namespace tf::app {

class ScriptTerminalUi : public vbs::ScriptUi {
 public:
  ScriptTerminalUi(bool answersFromStdin, AnswerQueue answers);

  int MessageBox(const std::string& prompt, int buttons, const std::string& title) override;
  std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  const AnswerQueue& Answers() const { return answers_; }

 private:
  bool readStdin_;
  AnswerQueue answers_;
};

}  // namespace tf::app
