#pragma once
// What each command does, in one sentence, and the family it belongs to: for the command
// line's "run BOOK COMMAND --help" and the help pages, which are one page per family.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct CommandFamily {
  const char* page;   // "analysis" (the help page analysis.html)
  const char* title;  // "Analysis"
};

struct CommandGuide {
  const char* name;         // "Stats"
  const char* family;       // a CommandFamily's page
  const char* description;  // one sentence
};

// The families in the order the help's contents lists them.
const std::vector<CommandFamily>& CommandFamilies();
// The guide of a command (by its name, the first field of its command line), or nullptr.
const CommandGuide* FindCommandGuide(std::string_view name);

}  // namespace tf
