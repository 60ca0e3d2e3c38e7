#pragma once
// The commands the dispatcher handles before it looks for an open worksheet: rebuilding the
// user interface ("Reset"), the about box, help, online updates, the preferences, documents
// and addresses of the program, the sample workbook, the tool windows and their toggles.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// Every name, in the dispatcher's order. "Help " stands for the commands "Help <topic>".
const std::vector<std::string>& ProgramCommandNames();
// True for a name of that list, and for any name beginning with "Help ".
bool IsProgramCommand(std::string_view name);
// Commands of the list that are recorded in the recent-commands list when they have a help
// caption: those from "Navigator" on.
bool IsRecordedProgramCommand(std::string_view name);

// Runs the command named by fields[0]. True when it did its work.
bool RunProgramCommand(const std::vector<std::string>& fields);

// The tool windows toggled by "Shortcuts", "WorkbookHistory", "Navigator" and
// "SelectionNavigator" (dialog keys of the same names): open or not.
bool IsToolWindowOpen(std::string_view key);
// Opens (open true) or closes the tool window of the key; false when it cannot be opened.
bool SetToolWindowOpen(std::string_view key, bool open);

}  // namespace tf
