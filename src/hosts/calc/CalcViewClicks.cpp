/*
 * Forwards mouse presses from one view to CalcEvents, filling in the event source, until Release
 * cuts the link.
 */
#include "hosts/calc/CalcViewClicks.h"

#include "hosts/calc/CalcEvents.h"

namespace tf::calc {

CalcViewClicks::CalcViewClicks(CalcEvents* events, css::uno::Reference<css::frame::XController> view)
    : events_(events), view_(std::move(view)) {}

void CalcViewClicks::Release() {
  std::lock_guard<std::mutex> guard(lock_);
  events_.clear();
}

sal_Bool CalcViewClicks::mousePressed(const css::awt::EnhancedMouseEvent& event) {
  rtl::Reference<CalcEvents> events;
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The reference is copied under the lock and used outside it, so a concurrent Release cannot
    // free CalcEvents mid-call.
    events = events_;
  }
  // After Release, presses return true unhandled.
  if (!events.is()) return true;
  css::awt::EnhancedMouseEvent named = event;
  if (!named.Source.is()) named.Source = view_;
  return events->mousePressed(named);
}

sal_Bool CalcViewClicks::mouseReleased(const css::awt::EnhancedMouseEvent&) { return true; }

void CalcViewClicks::disposing(const css::lang::EventObject&) {}

}  // namespace tf::calc
