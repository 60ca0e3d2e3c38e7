#pragma once
// The ribbon's controls and the command line and help caption each one dispatches.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

struct RibbonCommand {
  const char* id;           // "tfStats"
  const char* commandLine;  // "Stats"
  const char* helpCaption;  // "Descriptive Statistics"; empty leaves the help topic as it is
};

// Every ribbon id, in the ribbon's order.
const std::vector<RibbonCommand>& RibbonCommands();
// The entry of an id (exact match), or nullptr.
const RibbonCommand* FindRibbonCommand(std::string_view id);

// Ids of the dynamic workbooks menu carry "b=<workbook> s=<sheet>" in their tag. True when the
// id and tag are such an item; then book and sheet are filled.
bool ParseWorkbooksMenuTag(std::string_view id, std::string_view tag, std::string& book, std::string& sheet);

}  // namespace tf
