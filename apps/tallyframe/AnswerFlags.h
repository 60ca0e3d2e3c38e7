#pragma once
// The options that answer a command's questions, for every subcommand that runs commands on a
// workbook: --yes, --no, --answer TEXT, --pick TARGET and --cancel-questions.

#include <cstddef>
#include <string>

#include "Commands.h"
#include "addin/AnswerQueue.h"
#include "addin/CommandLineUi.h"

namespace tf::app {

struct AnswerFlags {
  CommandLineUi::Answer answer = CommandLineUi::Answer::Ask;  // to Yes/No questions
  AnswerQueue answers;                                        // input boxes and pickers
  bool answered = false;                                      // an --answer or --pick was given
};

// Takes args[i] and its value when it is one of the options (i then at the value); false when
// it is another argument. A missing value or a second --yes/--no sets `problem`.
bool TakeAnswerFlag(const Args& args, std::size_t& i, AnswerFlags& flags, std::string& problem);

// After all arguments: what contradicts (--cancel-questions with another answer), else empty.
std::string AnswerFlagsProblem(const AnswerFlags& flags);

// Tells on standard error how many --answer and --pick the run left unused (nothing when none):
// "tallyframe SUBCOMMAND: n --answer and m --pick not used (the WHAT asked fewer questions)".
void ReportUnusedAnswers(const std::string& subcommand, const std::string& what, const AnswerQueue& left);

}  // namespace tf::app
