#pragma once
// The direct actions of the dispatcher: commands that act on the active sheet and the current
// selection at once, without a dialog (window switches, navigation, freezing panes,
// transposing, reverting, formatting the sheet, the tag commands ...). Each reports its own
// failures to the user.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// Every direct action's name, in the dispatcher's order.
const std::vector<std::string>& DirectActionNames();
bool IsDirectAction(std::string_view name);
// False for the actions whose part of the program is not built yet.
bool IsDirectActionAvailable(std::string_view name);

// Runs the direct action named by fields[0] (fields: the split command line). True when it did
// its work; false when it was refused, declined, failed or is not available in this version
// (each with a message).
bool RunDirectAction(const std::vector<std::string>& fields);

// "<name> is not available in this version of Tallyframe.", shown in the message box.
void ShowNotAvailable(std::string_view name);

}  // namespace tf
