// tallyframe macros
//
// Lists the macros: the user's (in the data folder), then the built-in ones (in the program
// folder) that no user macro of the same name hides, each marked as such, and the macros being
// recorded.

#include <iostream>

#include "Commands.h"
#include "addin/ProgramState.h"
#include "script/MacroStore.h"
#include "script/RecordingSession.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe macros\n"
    "  Lists the user's macros, then the built-in ones; run one with tallyframe macro BOOK NAME.\n";

int RunMacros(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kMacrosSubcommand);
  if (!args.empty()) return UsageError(kMacrosSubcommand, "unexpected argument \"" + args[0] + "\"");
  gState().Prepare();
  for (const MacroEntry& m : ListMacros()) {
    std::cout << m.name;
    if (m.builtIn) std::cout << "  (built-in)";
    if (!m.builtIn && IsRecordingPending(m.name)) std::cout << "  (being recorded)";
    std::cout << '\n';
  }
  return kExitOk;
}

}  // namespace

const Subcommand kMacrosSubcommand = {"macros", "list the macros, the user's and the built-in ones", kUsage, RunMacros};

}  // namespace tf::app
