#pragma once
// Every command the dispatcher knows, with the help caption it is dispatched with (from the
// ribbon where it has a control there) and what kind of command it is: for listings
// ("tallyframe commands") and for front ends that dispatch a command by name.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct CommandEntry {
  enum class Kind { Program, DirectAction, Import, Dialog };
  std::string name;
  std::string caption;  // the help caption; may be empty
  Kind kind = Kind::Dialog;
  bool available = true;  // false: built by a later part of the program
};

const char* CommandKindName(CommandEntry::Kind kind);  // "program", "action", "import", "dialog"

// In the dispatcher's order: program commands, direct actions, imports, dialogs.
std::vector<CommandEntry> CommandCatalog();

// The help caption a command is dispatched with: the ribbon's caption of its command line,
// else the command's own title, else the name itself.
std::string HelpCaptionFor(std::string_view commandLine);

// True when the dispatcher knows the command line's first field (a command of any table, a
// registered dialog, "Help <topic>", or a "!", "@" or "check" line).
bool IsKnownCommand(std::string_view commandLine);

}  // namespace tf
