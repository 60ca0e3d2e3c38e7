#pragma once
// One command line of tallyframe-calc, as the program's arguments or a resident session's
// request gives it: its options parsed, then run on the office's active document through the
// add-in's dispatcher, with a dialog's controls set and buttons pressed as the options say.

#include <string>
#include <vector>

#include "AnswerFlags.h"

namespace tf {
class CommandLineUi;
}

namespace tf::app {

struct CalcArgs {
  std::string office, commandLine, sheet, select;
  std::vector<std::string> sets, presses;
  AnswerFlags answers;
  bool serve = false;  // --serve: stay connected and take command lines from standard input
};

constexpr int kCalcExitOk = 0, kCalcExitRefused = 1, kCalcExitUsage = 2, kCalcExitFile = 3;

// Parses the arguments (without --help, which the caller answers); what is wrong, else empty.
std::string ParseCalcArgs(const std::vector<std::string>& args, CalcArgs& parsed);

// Runs the parsed command line with the add-in connected and `ui` in force; the exit status.
// What went wrong is written to standard error.
int RunCalcCommand(CalcArgs& args, CommandLineUi& ui);

}  // namespace tf::app
