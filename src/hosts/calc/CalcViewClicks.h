#pragma once
// The mouse-click handler of one spreadsheet view. The office sends a view's handlers events
// that do not name their source (EnhancedMouseEvent.Source is left empty), so each view gets a
// handler of its own that fills in its view before handing the event on to CalcEvents.

#include <com/sun/star/awt/XEnhancedMouseClickHandler.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <mutex>

namespace tf::calc {

class CalcEvents;

class CalcViewClicks final : public cppu::WeakImplHelper1<css::awt::XEnhancedMouseClickHandler> {
 public:
  CalcViewClicks(CalcEvents* events, css::uno::Reference<css::frame::XController> view);
  // Nothing is handed on afterwards (a call already under way ends normally).
  void Release();
  const css::uno::Reference<css::frame::XController>& View() const { return view_; }

  sal_Bool SAL_CALL mousePressed(const css::awt::EnhancedMouseEvent& event) override;
  sal_Bool SAL_CALL mouseReleased(const css::awt::EnhancedMouseEvent& event) override;
  void SAL_CALL disposing(const css::lang::EventObject& event) override;

 private:
  std::mutex lock_;
  rtl::Reference<CalcEvents> events_;  // cleared by Release, which breaks the cycle
  css::uno::Reference<css::frame::XController> view_;
};

}  // namespace tf::calc
