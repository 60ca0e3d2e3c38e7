#pragma once
// The questions a command may ask while it runs (a confirmation, an input box, a picker), when
// it asks them and how the command line answers each: for "run BOOK COMMAND --help" and the
// help pages, so that unattended runs can be planned.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Form;

struct CommandQuestion {
  std::string prompt;  // the question as shown, or what it asks for
  std::string when;    // the condition under which it is asked; empty: every run
  std::string answer;  // the command-line flags that answer it
};

// The questions of a command (the first field of its command line); `dialog`, when given, is
// its dialog, whose controls show further questions (an output sheet to append to).
std::vector<CommandQuestion> QuestionsOf(std::string_view command, const Form* dialog = nullptr);

}  // namespace tf
