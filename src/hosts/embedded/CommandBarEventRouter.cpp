/*
 * Routes command-bar click and change events from controls to registered listeners. Subscriptions
 * pair a shared control with a listener, and a repeated pair is ignored. When an event is raised,
 * the listeners of that control are called once each. So are the listeners of any subscribed
 * control with the same non-empty tag and kind. Exceptions thrown by a listener are swallowed, so
 * the remaining listeners still run.
 */
#include "hosts/embedded/CommandBarEventRouter.h"

#include <algorithm>

#include "addin/host/CommandBarEvents.h"
#include "hosts/embedded/EmbeddedCommandBarControl.h"

namespace tf::embedded {

void CommandBarEventRouter::Subscribe(std::shared_ptr<EmbeddedCommandBarControl> source,
                                      host::CommandBarEvents* listener) {
  // A null control or listener is ignored.
  if (!source || !listener) return;
  for (const Subscription& s : subscriptions_) {
    if (s.source == source && s.listener == listener) return;
  }
  subscriptions_.push_back({std::move(source), listener});
}

void CommandBarEventRouter::Unsubscribe(const EmbeddedCommandBarControl* source, host::CommandBarEvents* listener) {
  // Matches by raw pointer. An unknown pair removes nothing.
  std::erase_if(subscriptions_,
                [&](const Subscription& s) { return s.source.get() == source && s.listener == listener; });
}

std::vector<host::CommandBarEvents*> CommandBarEventRouter::Listeners(const EmbeddedCommandBarControl& control) const {
  std::vector<host::CommandBarEvents*> out;
  for (const Subscription& s : subscriptions_) {
    const bool sameControl = s.source.get() == &control;
    // An empty tag never matches another control. A listener subscribed on several matching
    // controls still lands once in the list.
    const bool sameTag = !control.TagOf().empty() && s.source->TagOf() == control.TagOf() &&
                         s.source->KindOf() == control.KindOf();
    if ((sameControl || sameTag) && std::find(out.begin(), out.end(), s.listener) == out.end()) {
      out.push_back(s.listener);
    }
  }
  return out;
}

void CommandBarEventRouter::RaiseClick(EmbeddedCommandBarControl& control, bool& cancelDefault) {
  // A copy: a handler may subscribe, unsubscribe or rebuild the menus while it runs.
  for (host::CommandBarEvents* l : Listeners(control)) {
    try {
      // Every listener gets the same cancelDefault, so each sees what earlier ones set.
      l->Click(control, cancelDefault);
    } catch (...) {
    }
  }
}

void CommandBarEventRouter::RaiseChange(EmbeddedCommandBarControl& control) {
  for (host::CommandBarEvents* l : Listeners(control)) {
    try {
      // A throwing listener is skipped, just as for clicks.
      l->Change(control);
    } catch (...) {
    }
  }
}

}  // namespace tf::embedded
