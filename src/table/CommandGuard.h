#pragma once
// The one error guard of the commands the dispatcher runs itself (tag commands, window
// switches, navigation ...): no exception escapes a command. A failing host call ends the
// command with the report "An error occurred while trying to access data in range <selection>"
// and the host's reason; any other failure with the command's name and the reason. Either is
// written to the trace log, and the command counts as not done.

#include <functional>
#include <string_view>

namespace tf {

// Runs the command's body; its result, or false when it failed.
bool RunGuarded(std::string_view name, const std::function<bool()>& body);

}  // namespace tf
