/*
 * Resolves the host application from the program-wide state and routes message boxes through the
 * Ui in force.
 */
#include "table/TableHost.h"

#include "addin/ProgramState.h"
#include "addin/host/HostError.h"

namespace tf {

host::Application& HostApp() {
  host::Application* app = gState().application;
  if (app == nullptr) throw host::HostError("There is no spreadsheet application", host::HostError::kObjectRequired);
  return *app;
}

MsgBoxResult ShowMessage(const std::string& text, MsgBoxButtons buttons, const std::string& title) {
  // An empty title falls back to the program's message box title held in the program-wide state.
  return CurrentUi().MsgBox(text, buttons, title.empty() ? gState().sMsgBoxTitle : title);
}

}  // namespace tf
