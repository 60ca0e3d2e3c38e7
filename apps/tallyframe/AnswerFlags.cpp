/*
 * Reads the options that answer a command's questions one argument at a time into an AnswerFlags,
 * checks their combination once parsing ends, and after a run reports answers left unused.
 */
#include "AnswerFlags.h"

#include <iostream>

namespace tf::app {

bool TakeAnswerFlag(const Args& args, std::size_t& i, AnswerFlags& flags, std::string& problem) {
  const std::string& a = args[i];
  if (a == "--answer" || a == "--pick") {
    if (i + 1 >= args.size()) {
      problem = a + " needs a value";
      // Returning true with `problem` set tells the caller the argument was one of these options,
      // only malformed, so no other parser should take it.
      return true;
    }
    const std::string& v = args[++i];
    if (a == "--answer") flags.answers.AddAnswer(v);
    if (a == "--pick") flags.answers.AddPick(v);
    flags.answered = true;
    return true;
  }
  if (a == "--yes" || a == "--no") {
    // Any second --yes or --no is refused, even a repeat such as --yes --yes.
    if (flags.answer != CommandLineUi::Answer::Ask) {
      problem = "give --yes or --no once";
      return true;
    }
    flags.answer = a == "--yes" ? CommandLineUi::Answer::Yes : CommandLineUi::Answer::No;
    return true;
  }
  if (a == "--cancel-questions") {
    flags.answers.SetCancelAll(true);
    return true;
  }
  return false;
}

std::string AnswerFlagsProblem(const AnswerFlags& flags) {
  if (flags.answers.CancelAll() && (flags.answered || flags.answer != CommandLineUi::Answer::Ask)) {
    return "--cancel-questions answers every question: give it without --yes, --no, --answer or --pick";
  }
  return std::string();
}

void ReportUnusedAnswers(const std::string& subcommand, const std::string& what, const AnswerQueue& left) {
  if (left.AnswersLeft() > 0 || left.PicksLeft() > 0) {
    std::cerr << "tallyframe " << subcommand << ": " << left.AnswersLeft() << " --answer and " << left.PicksLeft()
              << " --pick not used (the " << what << " asked fewer questions)\n";
  }
}

}  // namespace tf::app
