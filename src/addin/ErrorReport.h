#pragma once
// The error report shared by the add-in's handlers: the text shown in the program's message box
// and the line it leaves in the trace log.

#include <string>
#include <string_view>

namespace tf {

// "An error occurred: ", a line break, "Error #:" and the number, a line break, the description.
std::string ErrorReportText(long number, std::string_view description);

// Logs "Addin Error(Instance=<instance>): <text>".
void LogErrorReport(int instance, std::string_view text);

}  // namespace tf
