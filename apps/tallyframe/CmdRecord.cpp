// tallyframe record NAME
// tallyframe record --stop NAME
//
// Records a macro across several runs of the program: "record NAME" starts it (the macro file
// is created empty, as the macro dialog's Record does), each "tallyframe run BOOK COMMAND ...
// --record NAME" whose dialog finishes its action adds that command's step, and
// "record --stop NAME" writes the macro. Play it with "tallyframe macro BOOK NAME".

#include <iostream>
#include <string>

#include "Commands.h"
#include "addin/ProgramState.h"
#include "script/MacroStore.h"
#include "script/RecordingSession.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe record NAME          start recording the macro NAME\n"
    "       tallyframe record --stop NAME   write the macro recorded so far\n"
    "  Steps are added by: tallyframe run BOOK COMMAND ... --record NAME (a command with a dialog\n"
    "  whose action finishes). Play the macro with: tallyframe macro BOOK NAME\n";

int RunRecord(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kRecordSubcommand);
  bool stop = false;
  std::string name;
  int names = 0;
  for (const std::string& a : args) {
    if (a == "--stop") {
      stop = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError(kRecordSubcommand, "unknown option " + a);
    } else {
      name = a;
      ++names;
    }
  }
  if (names != 1) return UsageError(kRecordSubcommand, "give the macro's name once");
  gState().Prepare();
  std::string message;
  if (stop) {
    if (!StopRecordingSession(name, message)) {
      std::cerr << "tallyframe record: " << message << '\n';
      return kExitRefused;
    }
    std::cout << "Saved the macro " << name << " to " << UserMacroPath(name) << '\n';
    return kExitOk;
  }
  if (!StartRecordingSession(name, message)) {
    std::cerr << "tallyframe record: " << message << '\n';
    return kExitRefused;
  }
  std::cout << "Recording the macro " << name << ": add steps with tallyframe run BOOK COMMAND ... --record \"" << name
            << "\", then finish with tallyframe record --stop \"" << name << "\"\n";
  return kExitOk;
}

}  // namespace

const Subcommand kRecordSubcommand = {"record", "record a macro from the steps of tallyframe run", kUsage, RunRecord};

}  // namespace tf::app
