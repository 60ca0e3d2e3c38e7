#pragma once
// The events of command-bar controls. A listener subscribes through one control
// (CommandBarControl::Subscribe) and hears the clicks of every button, and the changes of
// every combo box, that carry the same tag as that control, as the host raises a control's
// events for all controls sharing its tag. Handlers run inside the click; a handler that
// throws is treated as one that did nothing.

namespace tf::host {

class CommandBarControl;

class CommandBarEvents {
 public:
  virtual ~CommandBarEvents() = default;
  // A button was clicked. Setting cancelDefault stops the host's own action for the control.
  virtual void Click(CommandBarControl& /*control*/, bool& /*cancelDefault*/) {}
  // The text of a combo box was changed by the user.
  virtual void Change(CommandBarControl& /*control*/) {}
};

}  // namespace tf::host
