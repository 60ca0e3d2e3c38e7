/*
 * Adds the add-in's entries to the office's cell context menu. It takes the session lock without
 * waiting and finds the spreadsheet document behind the menu's controller. Through CalcApplication
 * it gets that document's active sheet and raises SheetBeforeRightClick to every subscribed
 * handler while events are enabled. It then appends the visible, non-built-in controls of the
 * "Column" or "Cell" bar to the office's action-trigger container. The office is told IGNORED when
 * anything is missing or throws, CANCELLED when a handler cancels, and EXECUTE_MODIFIED when
 * entries were added.
 */
#include "hosts/calc/CalcContextMenu.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include "addin/host/CommandBar.h"
#include "addin/host/CommandBarControl.h"
#include "addin/host/CommandBarControls.h"
#include "addin/host/CommandBars.h"
#include "addin/host/Range.h"
#include "base/Address.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

// "&Tag Rows" marks the accelerator with "&" ("&&" a plain ampersand); the office with "~".
std::string OfficeTitle(const std::string& caption) {
  // Example: "&&Tag &Rows" gives "&Tag ~Rows". A lone trailing "&" fails the look-ahead and also
  // becomes "~".
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    } else {
      out += caption[i] == '&' ? '~' : caption[i];
    }
  }
  return out;
}

// The command line as a URL's path: every byte but the unreserved ones %-escaped.
std::string CommandUrl(const std::string& commandLine) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string url = "tallyframe:";
  // Taking each byte as unsigned char keeps c >> 4 within 0..15 for bytes above 127. For example,
  // "SUM A1" gives "tallyframe:SUM%20A1", and each byte of a multi-byte UTF-8 character is escaped
  // on its own.
  for (unsigned char c : commandLine) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

// Index equal to the count appends at the end of the menu.
void Insert(const Reference<css::container::XIndexContainer>& menu, const Reference<uno::XInterface>& item) {
  menu->insertByIndex(menu->getCount(), uno::Any(item));
}

// Appends the add-in's controls; whether any was added.
bool Append(host::CommandBarControls& controls, const Reference<css::container::XIndexContainer>& menu, bool separateFirst) {
  // The office's container serves as the factory for separators, entries and sub-containers, and
  // the query throws if it can't.
  Reference<css::lang::XMultiServiceFactory> factory(menu, UNO_QUERY_THROW);
  bool added = false;
  // The controls collection is 1-based.
  for (std::int32_t i = 1; i <= controls.Count(); ++i) {
    host::CommandBarControlPtr c = controls.Item(i);
    // Skipped controls leave `added` unchanged, so separators depend only on entries actually
    // written.
    if (!c || c->BuiltIn() || !c->Visible()) continue;
    // In the top menu, a separator always precedes the first added entry, which parts the add-in's
    // entries from the office's own. After that, a separator comes before each added control that
    // begins a group.
    if ((!added && separateFirst) || (added && c->BeginGroup()))
      Insert(menu, factory->createInstance("com.sun.star.ui.ActionTriggerSeparator"));
    Reference<css::beans::XPropertySet> entry(factory->createInstance("com.sun.star.ui.ActionTrigger"), UNO_QUERY_THROW);
    entry->setPropertyValue("Text", uno::Any(ToOUString(OfficeTitle(c->Caption()))));
    if (c->Type() == host::ControlType::Popup) {
      Reference<css::container::XIndexContainer> sub(factory->createInstance("com.sun.star.ui.ActionTriggerContainer"), UNO_QUERY_THROW);
      // Sub-menus never start with a separator. The pop-up's entry is inserted only if its
      // sub-menu got at least one entry.
      if (!Append(c->Controls(), sub, false)) continue;  // an empty pop-up is left out
      entry->setPropertyValue("SubContainer", uno::Any(sub));
    } else {
      entry->setPropertyValue("CommandURL", uno::Any(ToOUString(CommandUrl(c->Parameter()))));
    }
    Insert(menu, entry);
    added = true;
  }
  return added;
}

}  // namespace

// Holds the application weakly, so the interceptor doesn't keep it alive; the session mutex must
// outlive this object.
CalcContextMenu::CalcContextMenu(std::shared_ptr<CalcApplication> app, std::recursive_mutex& session)
    : app_(app), session_(session) {}

css::ui::ContextMenuInterceptorAction CalcContextMenu::notifyContextMenuExecute(const css::ui::ContextMenuExecuteEvent& event) {
  // try_to_lock means that while another thread holds the session, the menu opens unchanged
  // instead of blocking the office's thread.
  std::unique_lock<std::recursive_mutex> lock(session_, std::try_to_lock);
  auto app = app_.lock();
  if (!lock.owns_lock() || !app || !event.ActionTriggerContainer.is()) return css::ui::ContextMenuInterceptorAction_IGNORED;
  try {
    Reference<css::frame::XController> controller(event.Selection, UNO_QUERY);
    Reference<css::sheet::XSpreadsheetDocument> doc(controller.is() ? controller->getModel() : nullptr, UNO_QUERY);
    if (!doc.is()) return css::ui::ContextMenuInterceptorAction_IGNORED;
    // Handle makes the workbook handle if the document hasn't been seen yet.
    host::WorksheetPtr sheet = app->Handle(doc)->ActiveSheet();
    if (!sheet) return css::ui::ContextMenuInterceptorAction_IGNORED;
    const host::Range target(sheet, sheet->SelectionAreas());
    bool cancel = false;
    if (app->EnableEvents())
      for (auto* l : std::vector<host::ApplicationEvents*>(app->Listeners())) {
        try {
          l->SheetBeforeRightClick(sheet, target, cancel);
        } catch (...) {
        }
      }
    if (cancel) return css::ui::ContextMenuInterceptorAction_CANCELLED;
    // "Column" only if the selection is non-empty and every area spans rows 1 to kMaxRows. For
    // example, B:C entire gives "Column", while B1:C100, or a mix of whole and partial columns,
    // gives "Cell".
    bool columns = !target.IsNothing();
    for (const host::Area& a : target.Areas()) columns = columns && a.row1 == 1 && a.row2 == kMaxRows;
    host::CommandBarPtr bar = app->CommandBars().Find(columns ? "Column" : "Cell");
    // With no such bar or no entry appended, the handlers have still run but the menu stays as the
    // office built it.
    if (!bar || !Append(bar->Controls(), event.ActionTriggerContainer, true)) return css::ui::ContextMenuInterceptorAction_IGNORED;
    return css::ui::ContextMenuInterceptorAction_EXECUTE_MODIFIED;
  } catch (const std::exception&) {
  } catch (const uno::Exception&) {
  }
  // Any exception from the office or the engine lands here, and the menu opens unmodified.
  return css::ui::ContextMenuInterceptorAction_IGNORED;
}

}  // namespace tf::calc
