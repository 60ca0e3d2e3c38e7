#pragma once
// The event subscriptions of the engine's command bars. A subscription is made through one
// control and hears every control of the same kind (buttons: clicks, combo boxes: changes)
// that carries the same tag, as the host raises a control's events for all controls sharing
// its tag. It keeps its control alive, so it outlives the control's deletion: the add-in's
// menus are rebuilt under the same tag and keep their listener.

#include <memory>
#include <vector>

namespace tf::host {
class CommandBarEvents;
}

namespace tf::embedded {

class EmbeddedCommandBarControl;

class CommandBarEventRouter {
 public:
  void Subscribe(std::shared_ptr<EmbeddedCommandBarControl> source, host::CommandBarEvents* listener);
  void Unsubscribe(const EmbeddedCommandBarControl* source, host::CommandBarEvents* listener);
  // Each listener whose subscription matches hears the event once, in the order of
  // subscription; a throwing listener is skipped.
  void RaiseClick(EmbeddedCommandBarControl& control, bool& cancelDefault);
  void RaiseChange(EmbeddedCommandBarControl& control);

 private:
  struct Subscription {
    std::shared_ptr<EmbeddedCommandBarControl> source;
    host::CommandBarEvents* listener = nullptr;
  };
  std::vector<host::CommandBarEvents*> Listeners(const EmbeddedCommandBarControl& control) const;

  std::vector<Subscription> subscriptions_;
};

}  // namespace tf::embedded
