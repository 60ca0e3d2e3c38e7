#pragma once
// The office's own events, raised into the add-in's handlers through CalcApplication as the
// engine's host raises them: a double-click on a cell (the office's edit is skipped when a
// handler cancels it), a change of selection, the activation of a sheet, and a document's
// open, creation, save, close and focus. One object listens to the office's global event
// broadcaster and to the view of every spreadsheet document, where it also installs the
// add-in's share of the cell context menu (CalcContextMenu).
//
// The office calls in on the bridge's threads. Every event is raised under the session's lock,
// which a command of the add-in holds while it runs; an event that arrives while a command of
// another thread holds it is dropped rather than waited for: the office's thread that sent it
// holds the office's own lock, which the running command needs (a wait would deadlock both).
// While a command runs, the office's echo of the add-in's own open, creation, save and close is
// not raised again (CalcApplication and CalcWorkbook raise those themselves); its selections and
// sheet activations are, as the engine raises them from the add-in's own Select and Activate.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <com/sun/star/awt/XEnhancedMouseClickHandler.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/sheet/XActivationEventListener.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>
#include <cppuhelper/implbase4.hxx>
#include <rtl/ref.hxx>

namespace tf::calc {

class CalcApplication;
class CalcContextMenu;
class CalcViewClicks;

class CalcEvents final
    : public cppu::WeakImplHelper4<css::awt::XEnhancedMouseClickHandler, css::view::XSelectionChangeListener,
                                  css::sheet::XActivationEventListener, css::document::XDocumentEventListener> {
 public:
  CalcEvents(std::shared_ptr<CalcApplication> app, std::recursive_mutex& session);
  ~CalcEvents() override;

  // Starts listening: the global broadcaster and the views of the documents open now (later
  // documents are attached when the office announces them). False when the office refused.
  bool Attach();
  // Stops listening everywhere; no event is raised afterwards.
  void Detach();
  // Set while a command of the add-in runs (see above).
  void SetCommandRunning(bool running) { commandRunning_ = running; }

  // XEnhancedMouseClickHandler: false keeps the office from its own action.
  sal_Bool SAL_CALL mousePressed(const css::awt::EnhancedMouseEvent& event) override;
  sal_Bool SAL_CALL mouseReleased(const css::awt::EnhancedMouseEvent& event) override;
  // XSelectionChangeListener
  void SAL_CALL selectionChanged(const css::lang::EventObject& event) override;
  // XActivationEventListener
  void SAL_CALL activeSpreadsheetChanged(const css::sheet::ActivationEvent& event) override;
  // XDocumentEventListener
  void SAL_CALL documentEventOccured(const css::document::DocumentEvent& event) override;
  // XEventListener
  void SAL_CALL disposing(const css::lang::EventObject& event) override;

 private:
  void AttachView(const css::uno::Reference<css::frame::XController>& controller);
  void DetachView(const css::uno::Reference<css::frame::XController>& controller);

  std::weak_ptr<CalcApplication> app_;
  std::recursive_mutex& session_;
  rtl::Reference<CalcContextMenu> contextMenu_;
  std::mutex viewsLock_;
  std::vector<css::uno::Reference<css::frame::XController>> views_;
  std::vector<rtl::Reference<CalcViewClicks>> clicks_;  // one per view in views_
  std::vector<css::uno::Reference<css::sheet::XSpreadsheetDocument>> closing_;  // announced, not yet gone
  bool attached_ = false;
  std::atomic<bool> commandRunning_ = false;
};

}  // namespace tf::calc
