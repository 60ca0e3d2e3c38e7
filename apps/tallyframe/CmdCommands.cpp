// tallyframe commands
//
// Lists the commands the dispatcher knows, with the help caption each is dispatched with and
// its kind: a dialog, an action on the active sheet, a program command (no worksheet needed),
// an import. Commands of parts of the program not built yet are marked so.

#include <algorithm>
#include <iostream>

#include "Commands.h"
#include "commands/AllForms.h"
#include "commands/CommandCatalog.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe commands\n"
    "  Lists every command with its kind (dialog, action on the sheet, program command, import)\n"
    "  and its caption. tallyframe run BOOK COMMAND --help describes one.\n";

int RunCommands(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kCommandsSubcommand);
  if (!args.empty()) return UsageError(kCommandsSubcommand, "unexpected argument \"" + args[0] + "\"");
  RegisterAllForms();
  const std::vector<CommandEntry> entries = CommandCatalog();
  std::size_t width = 0;
  for (const CommandEntry& e : entries) width = std::max(width, e.name.size());
  for (const CommandEntry& e : entries) {
    std::string line = e.name + std::string(width - e.name.size() + 2, ' ');
    std::string kind = CommandKindName(e.kind);
    line += kind + std::string(8 - kind.size(), ' ') + e.caption;
    if (!e.available) line += e.caption.empty() ? "(not available yet)" : "  (not available yet)";
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << '\n';
  }
  return kExitOk;
}

}  // namespace

const Subcommand kCommandsSubcommand = {"commands", "list the commands with their help captions", kUsage, RunCommands};

}  // namespace tf::app
