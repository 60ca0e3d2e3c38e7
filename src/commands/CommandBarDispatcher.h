#pragma once
// The add-in's listener for its own command-bar controls: a click on any button or a change of
// any combo box carrying the program's tag arrives here and goes to the dispatcher with the
// control's parameter as the command line and its caption as the help caption.

#include "addin/host/CommandBarEvents.h"

namespace tf {

class CommandBarDispatcher : public host::CommandBarEvents {
 public:
  void Click(host::CommandBarControl& control, bool& cancelDefault) override;
  void Change(host::CommandBarControl& control) override;
};

}  // namespace tf
