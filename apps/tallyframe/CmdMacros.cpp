// tallyframe macros
//
// Lists the macros: the user's (in the data folder), then the built-in ones (in the program
// folder) that no user macro of the same name hides, each marked as such, and the macros being
// recorded.

#include <iostream>

#include "AppSession.h"
#include "Commands.h"
#include "addin/ProgramState.h"
#include "script/MacroStore.h"
#include "script/RecordingSession.h"

namespace tf::app {

int RunMacrosCommand(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << "usage: tallyframe macros\n"
                   "  lists the user's macros, then the built-in ones; run one with tallyframe macro BOOK NAME\n";
      return kExitOk;
    }
    std::cerr << "tallyframe macros: unexpected argument \"" << a << "\"\nusage: tallyframe macros\n";
    return kExitUsage;
  }
  gState().Prepare();
  for (const MacroEntry& m : ListMacros()) {
    std::cout << m.name;
    if (m.builtIn) std::cout << "  (built-in)";
    if (!m.builtIn && IsRecordingPending(m.name)) std::cout << "  (being recorded)";
    std::cout << '\n';
  }
  return kExitOk;
}

}  // namespace tf::app
