#pragma once
// The office's cell context menu with the add-in's share: before the menu opens, the add-in's
// handlers hear the right-click on the selection (SheetBeforeRightClick, which rebuilds the
// sheet links and the quick statistics of the selection in the add-in's "Cell" and "Column"
// bars), then the add-in's own controls of the bar (not the host's built-in ones) are added to
// the menu: its pop-ups as sub-menus, its buttons as entries that dispatch
// "tallyframe:COMMANDLINE" (the control's parameter), a separator before each group. Whole
// columns selected get the "Column" bar, anything else the "Cell" bar. A handler's cancel keeps
// the menu shut. Raised under the session's lock, which is not waited for (see CalcEvents).

#include <memory>
#include <mutex>

#include <com/sun/star/ui/XContextMenuInterceptor.hpp>
#include <cppuhelper/implbase1.hxx>

namespace tf::calc {

class CalcApplication;

class CalcContextMenu final : public cppu::WeakImplHelper1<css::ui::XContextMenuInterceptor> {
 public:
  CalcContextMenu(std::shared_ptr<CalcApplication> app, std::recursive_mutex& session);

  css::ui::ContextMenuInterceptorAction SAL_CALL notifyContextMenuExecute(const css::ui::ContextMenuExecuteEvent& event) override;

 private:
  std::weak_ptr<CalcApplication> app_;
  std::recursive_mutex& session_;
};

}  // namespace tf::calc
