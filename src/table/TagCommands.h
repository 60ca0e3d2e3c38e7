#pragma once
// The tag commands of the dispatcher ("TagCells", "BlankRows", "ClearTags", "FindNextTag" ...):
// each builds the schema of the active sheet and runs one row-tag operation of the schema on
// it, with the current selection where the command works on selected rows.

#include <string_view>
#include <vector>

namespace tf {

// The command names, in the dispatcher's order.
const std::vector<const char*>& TagCommandNames();
bool IsTagCommand(std::string_view name);

// Runs the tag command on the active sheet. False when it did nothing: the sheet refused as a
// table, no tags where tags are needed, the deletion declined, more than one row as the
// pattern of "TagRowsByFormat", the output sheet cancelled. Failures are reported by the
// commands' error guard (RunGuarded) and give false.
bool RunTagCommand(std::string_view name);

}  // namespace tf
