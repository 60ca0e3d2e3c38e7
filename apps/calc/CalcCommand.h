#pragma once
// One command line of tallyframe-calc, as the program's arguments or a resident session's
// request gives it: its options parsed, then run on the office's active document through the
// add-in's dispatcher, with a dialog's controls set and buttons pressed as the options say.

#include <functional>
#include <string>
#include <vector>

#include "AnswerFlags.h"

namespace tf {
class CommandLineUi;
class Form;
}

namespace tf::app {

struct CalcArgs {
  std::string office, commandLine, sheet, select;
  std::vector<std::string> sets, presses;
  AnswerFlags answers;
  bool serve = false;        // --serve: stay connected and take command lines from standard input
  bool interactive = false;  // --interactive: the user is at the office, the dialog is shown there
};

constexpr int kCalcExitOk = 0, kCalcExitRefused = 1, kCalcExitUsage = 2, kCalcExitFile = 3;

// Parses the arguments (without --help, which the caller answers); what is wrong, else empty.
std::string ParseCalcArgs(const std::vector<std::string>& args, CalcArgs& parsed);

// Shows the command's dialog to the user; false when it was closed without its action.
using ShowDialog = std::function<bool(Form&)>;

// Runs the parsed command line with the add-in connected and `ui` in force; the exit status.
// What went wrong is written to standard error. An interactive command line that neither sets
// nor presses anything shows its dialog with `show`.
int RunCalcCommand(CalcArgs& args, CommandLineUi& ui, const ShowDialog& show);

}  // namespace tf::app
