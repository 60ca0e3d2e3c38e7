/*
 * Turns the office's listener callbacks into the add-in's host events, delivered through
 * CalcApplication. Attach registers this object with the global document event broadcaster.
 * Through AttachView it also registers with each spreadsheet view as selection and activation
 * listener, as context menu interceptor (contextMenu_), and with a CalcViewClicks built for that
 * view as click handler. views_ and clicks_ record those views under viewsLock_ so that Detach can
 * undo every registration. The mouse, selection, activation and document callbacks take the
 * session lock only with try_to_lock, so an event that meets a held lock is dropped, and they
 * swallow every exception so the office always gets an answer.
 */
#include "hosts/calc/CalcEvents.h"

#include <algorithm>

#include <com/sun/star/awt/MouseButton.hpp>
#include <com/sun/star/sheet/XEnhancedMouseClickBroadcaster.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/sheet/XActivationBroadcaster.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/sheet/XCellAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/ui/XContextMenuInterception.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include "addin/host/Range.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcContextMenu.h"
#include "hosts/calc/CalcViewClicks.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// A listener event's source is either a view, whose model is the document, or the document itself.
// Anything else yields an empty reference, which callers treat as "not a spreadsheet".
Reference<css::sheet::XSpreadsheetDocument> DocumentOf(const Reference<uno::XInterface>& source) {
  Reference<css::frame::XController> controller(source, UNO_QUERY);
  if (controller.is()) return Reference<css::sheet::XSpreadsheetDocument>(controller->getModel(), UNO_QUERY);
  return Reference<css::sheet::XSpreadsheetDocument>(source, UNO_QUERY);
}

// The office names a cell comment's caption as the target of a click anywhere over the area
// the caption would cover, shown or not. A hidden comment's caption does not take the click:
// the first click of the double-click selected the cell under it, which is the cell meant.
bool ClickedCellUnderComment(const css::awt::EnhancedMouseEvent& event, css::table::CellAddress& at) {
  Reference<css::drawing::XShapeDescriptor> shape(event.Target, UNO_QUERY);
  // The shape's type is told only by this interface, marked deprecated without a successor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!shape.is() || shape->getShapeType() != "com.sun.star.drawing.CaptionShape") return false;
#pragma GCC diagnostic pop
  Reference<css::view::XSelectionSupplier> view(event.Source, UNO_QUERY);
  if (!view.is()) return false;
  Reference<css::sheet::XCellRangeAddressable> selected(view->getSelection(), UNO_QUERY);
  if (!selected.is()) return false;  // the caption itself was selected: a shown comment
  const css::table::CellRangeAddress range = selected->getRangeAddress();
  // With more than one cell selected there is no way to tell which one lies under the caption, so
  // the click is ignored.
  if (range.StartRow != range.EndRow || range.StartColumn != range.EndColumn) return false;
  at.Sheet = range.Sheet;
  at.Row = range.StartRow;
  at.Column = range.StartColumn;
  return true;
}

}  // namespace

// The context menu interceptor shares the application and the session lock, so its callbacks are
// guarded like the ones here.
CalcEvents::CalcEvents(std::shared_ptr<CalcApplication> app, std::recursive_mutex& session)
    : app_(app), session_(session), contextMenu_(new CalcContextMenu(app, session)) {}

CalcEvents::~CalcEvents() = default;

// Repeat calls return true without registering twice; a call after the application is gone returns
// false.
bool CalcEvents::Attach() {
  auto app = app_.lock();
  if (!app) return false;
  {
    std::lock_guard<std::mutex> lock(viewsLock_);
    if (attached_) return true;
    // Set before any view is attached, because AttachView refuses views while attached_ is false.
    attached_ = true;
  }
  try {
    css::frame::theGlobalEventBroadcaster::get(app->Context())->addDocumentEventListener(this);
    Reference<css::container::XEnumeration> e = css::frame::Desktop::create(app->Context())->getComponents()->createEnumeration();
    while (e->hasMoreElements()) {
      Reference<css::frame::XModel> model(e->nextElement(), UNO_QUERY);
      if (model.is() && Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY).is()) AttachView(model->getCurrentController());
    }
  } catch (const uno::Exception&) {
    // Undoes whatever part of the registration succeeded and clears attached_, so a later Attach
    // can try again.
    Detach();
    return false;
  }
  return true;
}

void CalcEvents::Detach() {
  std::vector<Reference<css::frame::XController>> views;
  std::vector<rtl::Reference<CalcViewClicks>> clicks;
  {
    std::lock_guard<std::mutex> lock(viewsLock_);
    if (!attached_) return;
    attached_ = false;
    views.swap(views_);
    clicks.swap(clicks_);
  }
  if (auto app = app_.lock()) {
    try {
      css::frame::theGlobalEventBroadcaster::get(app->Context())->removeDocumentEventListener(this);
    } catch (const uno::Exception&) {
    }
  }
  for (const auto& c : clicks) {
    // Released before unregistering, which may fail silently if the view is already gone.
    c->Release();
    try {
      Reference<css::sheet::XEnhancedMouseClickBroadcaster>(c->View(), UNO_QUERY_THROW)
          ->removeEnhancedMouseClickHandler(Reference<css::awt::XEnhancedMouseClickHandler>(c.get()));
    } catch (const uno::Exception&) {
    }
  }
  for (const auto& v : views) {
    try {
      Reference<css::view::XSelectionSupplier>(v, UNO_QUERY_THROW)->removeSelectionChangeListener(this);
      Reference<css::sheet::XActivationBroadcaster>(v, UNO_QUERY_THROW)->removeActivationEventListener(this);
      Reference<css::ui::XContextMenuInterception>(v, UNO_QUERY_THROW)->releaseContextMenuInterceptor(Reference<css::ui::XContextMenuInterceptor>(contextMenu_.get()));
    } catch (const uno::Exception&) {
    }
  }
}

void CalcEvents::AttachView(const Reference<css::frame::XController>& controller) {
  if (!controller.is() || !Reference<css::sheet::XSpreadsheetView>(controller, UNO_QUERY).is()) return;
  // Built before taking the lock; if the view is refused below, it is simply dropped.
  rtl::Reference<CalcViewClicks> clicks(new CalcViewClicks(this, controller));
  {
    std::lock_guard<std::mutex> lock(viewsLock_);
    // A view announced twice (for example by both OnLoad and OnViewCreated) is listened to only
    // once.
    if (!attached_ || std::find(views_.begin(), views_.end(), controller) != views_.end()) return;
    // Recorded before the office is asked, so Detach finds even a view whose registration fails
    // part-way; such failures are ignored.
    views_.push_back(controller);
    clicks_.push_back(clicks);
  }
  try {
    // The view's own handler: the office's click events do not say which view they came from.
    Reference<css::sheet::XEnhancedMouseClickBroadcaster>(controller, UNO_QUERY_THROW)
        ->addEnhancedMouseClickHandler(Reference<css::awt::XEnhancedMouseClickHandler>(clicks.get()));
    Reference<css::view::XSelectionSupplier>(controller, UNO_QUERY_THROW)->addSelectionChangeListener(this);
    Reference<css::sheet::XActivationBroadcaster>(controller, UNO_QUERY_THROW)->addActivationEventListener(this);
    Reference<css::ui::XContextMenuInterception>(controller, UNO_QUERY_THROW)->registerContextMenuInterceptor(Reference<css::ui::XContextMenuInterceptor>(contextMenu_.get()));
  } catch (const uno::Exception&) {
  }
}

// Reached from disposing, when the view is going away; the lists are only trimmed and nothing is
// unregistered from the dying view.
void CalcEvents::DetachView(const Reference<css::frame::XController>& controller) {
  std::lock_guard<std::mutex> lock(viewsLock_);
  std::erase(views_, controller);
  std::erase_if(clicks_, [&](const rtl::Reference<CalcViewClicks>& c) {
    if (c->View() != controller) return false;
    c->Release();
    return true;
  });
}

sal_Bool CalcEvents::mousePressed(const css::awt::EnhancedMouseEvent& event) {
  // Only a left-button double-click is raised; every other click returns true and the office acts
  // as usual.
  if (event.Buttons != css::awt::MouseButton::LEFT || event.ClickCount != 2) return true;
  std::unique_lock<std::recursive_mutex> lock(session_, std::try_to_lock);
  auto app = app_.lock();
  if (!lock.owns_lock() || !app) return true;
  try {
    Reference<css::sheet::XCellAddressable> cell(event.Target, UNO_QUERY);
    Reference<css::sheet::XSpreadsheetDocument> doc = DocumentOf(event.Source);
    if (!doc.is()) return true;
    css::table::CellAddress at;
    if (cell.is()) {
      at = cell->getCellAddress();
    } else if (!ClickedCellUnderComment(event, at)) {
      return true;
    }
    // Office addresses are 0-based and the host's are 1-based: a double-click on B3 of the first
    // sheet arrives as Sheet 0, Row 2, Column 1 and becomes WorksheetAt(1), row 3, column 2.
    host::WorksheetPtr sheet = app->Handle(doc)->WorksheetAt(at.Sheet + 1);
    // A true from DoubleClick becomes false here, which keeps the office from starting its own
    // cell edit.
    return !app->DoubleClick(sheet, at.Row + 1, at.Column + 1);
  } catch (const std::exception&) {
  } catch (const uno::Exception&) {
  }
  return true;
}

sal_Bool CalcEvents::mouseReleased(const css::awt::EnhancedMouseEvent&) { return true; }

void CalcEvents::selectionChanged(const css::lang::EventObject& event) {
  std::unique_lock<std::recursive_mutex> lock(session_, std::try_to_lock);
  auto app = app_.lock();
  if (!lock.owns_lock() || !app) return;
  try {
    Reference<css::sheet::XSpreadsheetDocument> doc = DocumentOf(event.Source);
    if (!doc.is()) return;
    // The selection is read from the document's active sheet, not from the event, which names only
    // its source.
    host::WorksheetPtr sheet = app->Handle(doc)->ActiveSheet();
    if (sheet) app->SelectionChange(sheet, host::Range(sheet, sheet->SelectionAreas()));
  } catch (const std::exception&) {
  } catch (const uno::Exception&) {
  }
}

void CalcEvents::activeSpreadsheetChanged(const css::sheet::ActivationEvent& event) {
  std::unique_lock<std::recursive_mutex> lock(session_, std::try_to_lock);
  auto app = app_.lock();
  if (!lock.owns_lock() || !app) return;
  try {
    Reference<css::sheet::XSpreadsheetDocument> doc = DocumentOf(event.Source);
    Reference<css::container::XNamed> named(event.ActiveSheet, UNO_QUERY);
    if (!doc.is() || !named.is()) return;
    host::WorksheetPtr sheet = app->Handle(doc)->FindWorksheet(FromOUString(named->getName()));
    if (!sheet || !app->EnableEvents()) return;
    // The listener list is copied, so a handler that adds or removes listeners does not disturb
    // the loop. Each handler's failure is caught so that the rest are still called.
    for (auto* l : std::vector<host::ApplicationEvents*>(app->Listeners())) {
      try {
        l->SheetActivate(sheet);
      } catch (...) {
      }
    }
  } catch (const std::exception&) {
  } catch (const uno::Exception&) {
  }
}

void CalcEvents::documentEventOccured(const css::document::DocumentEvent& event) {
  Reference<css::sheet::XSpreadsheetDocument> doc(event.Source, UNO_QUERY);
  if (!doc.is()) return;
  const OUString& name = event.EventName;
  // A new view is listened to whoever made it, even while a command runs.
  if (name == "OnViewCreated" || name == "OnLoad" || name == "OnNew" || name == "OnCreate") {
    try {
      Reference<css::frame::XModel> model(doc, UNO_QUERY);
      if (model.is()) AttachView(model->getCurrentController());
    } catch (const uno::Exception&) {
    }
  }
  std::unique_lock<std::recursive_mutex> lock(session_, std::try_to_lock);
  auto app = app_.lock();
  if (!lock.owns_lock() || !app || commandRunning_ || !app->EnableEvents()) return;
  try {
    std::shared_ptr<CalcWorkbook> book = app->Handle(doc);
    // The office announces a close by its window (OnPrepareUnload) or, closed by a program, only
    // by its view going (OnViewClosed): the handlers hear of it once, while the cells are there.
    bool closing = name == "OnPrepareUnload" || name == "OnViewClosed";
    if (closing) {
      std::lock_guard<std::mutex> views(viewsLock_);
      // The first of OnPrepareUnload or OnViewClosed for a document raises WorkbookBeforeClose;
      // any later one finds the document in closing_ and is raised as nothing.
      closing = std::find(closing_.begin(), closing_.end(), doc) == closing_.end();
      if (closing) closing_.push_back(doc);
    }
    bool cancel = false;  // the office's open, save and close go on whatever a handler says
    for (auto* l : std::vector<host::ApplicationEvents*>(app->Listeners())) {
      try {
        if (name == "OnLoad") l->WorkbookOpen(book);
        else if (name == "OnNew" || name == "OnCreate") l->NewWorkbook(book);
        else if (name == "OnSave" || name == "OnSaveAs") l->WorkbookBeforeSave(book, name == "OnSaveAs", cancel);
        else if (closing) l->WorkbookBeforeClose(book, cancel);
        else if (name == "OnFocus") l->WorkbookActivate(book);
      } catch (...) {
      }
    }
    // The document is gone: its closing_ entry is cleared so a document reusing the slot is
    // announced again, the workbook is marked closed, and the application forgets it.
    if (name == "OnUnload") {
      std::lock_guard<std::mutex> views(viewsLock_);
      std::erase(closing_, doc);
      book->MarkClosed();
      app->Forget(book.get());
    }
  } catch (const std::exception&) {
  } catch (const uno::Exception&) {
  }
}

void CalcEvents::disposing(const css::lang::EventObject& event) {
  // A source that is not a controller queries to an empty reference, which matches no entry.
  DetachView(Reference<css::frame::XController>(event.Source, UNO_QUERY));
}

}  // namespace tf::calc
