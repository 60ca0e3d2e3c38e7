#pragma once
// What the table model reaches outside itself: the host application the program-wide state
// holds (gState().application, set when the add-in connects, or by a test), and the program's
// message box of the Ui in force.

#include <string>

#include "addin/Ui.h"
#include "addin/host/Application.h"

namespace tf {

// The application; throws host::HostError when there is none, so every caller's handler for
// failing host calls covers this case too.
host::Application& HostApp();

// The program's message box with the program's title.
MsgBoxResult ShowMessage(const std::string& text, MsgBoxButtons buttons = MsgBoxButtons::OK,
                         const std::string& title = std::string());

}  // namespace tf
