#include "commands/CommandCatalog.h"

#include <map>

#include "addin/FormFactory.h"
#include "commands/CommandLine.h"
#include "commands/DirectActions.h"
#include "commands/Dispatcher.h"
#include "commands/ProgramCommands.h"
#include "commands/RibbonCommands.h"
#include "table/TagCommands.h"

namespace tf {

namespace {

// Titles of the commands that have no ribbon control of their own.
const std::map<std::string, std::string, std::less<>>& OwnTitles() {
  static const std::map<std::string, std::string, std::less<>> titles = {
      {"Reset", "Rebuild Menus"},
      {"Help ", "Help Page"},
      {"ShortcutsTB", "Shortcuts"},
      {"Shortcuts", "Shortcuts"},
      {"WorkbookHistory", "Workbook History/Favorites"},
      {"Navigator", "Workbook Navigator"},
      {"SelectionNavigator", "Selection Navigator"},
      {"Cancel", ""},
      {"ListCmdBars", "List Command Bars"},
      {"DefineFormats", "Define Formats"},
      {"DefineCommentGroup", "Define Comment Group"},
      {"FormatRows", "Format Rows"},
      {"FormatCells", "Format Cells"},
      {"ToggleGridLines", "Grid Lines"},
      {"ToggleZeroValues", "Zero Values"},
      {"TogglePageBreaks", "Page Breaks"},
      {"ToggleRowColHeaders", "Row And Column Headers"},
      {"ToggleFormulas", "Formulas"},
      {"Freeze", "Freeze Panes"},
      {"DeleteTagCols", "Delete Tag Columns"},
      {"NavigateTop", "Go To Top"},
      {"NavigateBottom", "Go To Bottom"},
      {"NavigateLeftmost", "Go To Leftmost Column"},
      {"NavigateRightmost", "Go To Rightmost Column"},
      {"ImportQB", "Import Quick Books Data"},
      {"ImportSA", "Import Simply Accounting Data"},
      {"Status", "Progress"},
      {"QBETag", "Tag Rows By Example"},
      {"Macros", "Macros"},
      {"FormatTaggedRows", "Format Tagged Rows"},
      {"CombineColumns", "Combine Columns"},
      {"RemoveNonAlphabetic", "Remove Non-Alphabetic Characters"},
      {"RemoveNonNumeric", "Remove Non-Numeric Characters"},
      {"RemoveNonAlphaNumeric", "Remove Non-Alphanumeric Characters"},
      {"TopAuditTests", "Top Audit Tests"},
      {"ApproxColumnMatch", "Approximate Column Match"},
  };
  return titles;
}

std::string Caption(std::string_view name) {
  for (const RibbonCommand& c : RibbonCommands()) {
    if (name == c.commandLine && *c.helpCaption) return c.helpCaption;
  }
  const auto& own = OwnTitles();
  if (auto it = own.find(name); it != own.end()) return it->second;
  return std::string();
}

// Keys of the dialog table that are tool windows or imports, listed elsewhere.
bool ListedElsewhere(std::string_view key) {
  return IsProgramCommand(key) || key == "ImportODBC" || key == "ImportQB" || key == "ImportSA" || key == "Status";
}

}  // namespace

const char* CommandKindName(CommandEntry::Kind kind) {
  switch (kind) {
    case CommandEntry::Kind::Program: return "program";
    case CommandEntry::Kind::DirectAction: return "action";
    case CommandEntry::Kind::Import: return "import";
    case CommandEntry::Kind::Dialog: return "dialog";
  }
  return "";
}

std::vector<CommandEntry> CommandCatalog() {
  using K = CommandEntry::Kind;
  std::vector<CommandEntry> out;
  for (const std::string& n : ProgramCommandNames()) {
    const bool dialog = n == "About" || n == "Preferences" || n == "ShowUnderlyingCells";
    const bool window = n == "ShortcutsTB" || n == "Shortcuts" || n == "WorkbookHistory" || n == "Navigator" ||
                        n == "SelectionNavigator";
    const std::string key = n == "ShortcutsTB" ? "Shortcuts" : n;
    const bool available = (!dialog && !window) || n == "About" || IsFormRegistered(key);
    out.push_back({n == "Help " ? "Help <topic>" : n, Caption(n), K::Program, available});
  }
  for (const std::string& n : DirectActionNames()) out.push_back({n, Caption(n), K::DirectAction, IsDirectActionAvailable(n)});
  for (const char* n : {"ImportODBC", "ImportQB", "ImportSA"}) {
    out.push_back({n, Caption(n), K::Import, IsFormRegistered("ImportODBC")});
  }
  std::vector<std::string> keys;
  for (const RibbonCommand& c : RibbonCommands()) keys.emplace_back(SplitCommandLine(c.commandLine)[0]);
  for (const std::string& k : RegisteredFormKeys()) keys.push_back(k);
  for (const char* k : {"QBETag", "QBFTag", "MatchTag", "ApproxColumnMatch", "Macros", "FormatTaggedRows",
                        "CombineColumns", "WorkbookIndex"}) {
    keys.emplace_back(k);
  }
  for (const std::string& k : keys) {
    if (ListedElsewhere(k) || IsDirectAction(k) || !IsDialogCommand(k)) continue;
    bool seen = false;
    for (const CommandEntry& e : out) seen = seen || e.name == k;
    if (!seen) out.push_back({k, Caption(k), K::Dialog, IsFormRegistered(k)});
  }
  return out;
}

std::string HelpCaptionFor(std::string_view commandLine) {
  for (const RibbonCommand& c : RibbonCommands()) {
    if (commandLine == c.commandLine) return c.helpCaption;
  }
  const std::string name = SplitCommandLine(commandLine)[0];
  const std::string own = Caption(name);
  return own.empty() ? name : own;
}

bool IsKnownCommand(std::string_view commandLine) {
  const std::string name = SplitCommandLine(commandLine)[0];
  if (name.empty()) return false;
  if (name[0] == '!' || name[0] == '@' || name.substr(0, 5) == "check") return true;
  return IsProgramCommand(name) || IsDirectAction(name) || name == "ImportODBC" || name == "ImportQB" ||
         name == "ImportSA" || IsDialogCommand(name);
}

}  // namespace tf
