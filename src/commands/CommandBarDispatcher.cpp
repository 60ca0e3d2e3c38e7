#include "commands/CommandBarDispatcher.h"

#include "commands/Dispatcher.h"
#include "addin/host/CommandBarControl.h"

namespace tf {

void CommandBarDispatcher::Click(host::CommandBarControl& control, bool& cancelDefault) {
  p_mctlBtnEvents_Click(control.Parameter(), control.Caption(), cancelDefault);
}

void CommandBarDispatcher::Change(host::CommandBarControl& control) {
  p_mctlCmbEvents_Change(control.Parameter(), control.Caption());
}

}  // namespace tf
