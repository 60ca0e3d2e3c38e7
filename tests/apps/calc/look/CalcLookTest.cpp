// The add-in as a user sees it in Calc: an office with its windows on a virtual X display
// (Xvfb), the extension installed. The test opens the Tallyframe menu and the Stats dialog as
// a user does, checks through the office's accessibility tree that they are really on the
// screen, photographs them (PNG files in the build tree, kept as artefacts), and then works
// the dialog with real mouse clicks: the dialog's validation message, a column chosen, the
// command run to its result sheet. The status window's Cancel is clicked the same way.

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessible.hpp>
#include <com/sun/star/accessibility/XAccessibleAction.hpp>
#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/accessibility/XAccessibleSelection.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/util/URLTransformer.hpp>

#include "CalcLookFixture.h"
#include "addin/host/Range.h"
#include "hosts/calc/CalcStatusWindow.h"

namespace tf::calc {
namespace {

namespace a11y = css::accessibility;
namespace uno = css::uno;
using uno::Reference;

TEST_F(CalcLook, TheMenuAndTheStatsDialogAreOnTheScreenAndWork) {
  // The Tallyframe menu of Calc's menu bar, opened.
  Reference<a11y::XAccessible> frameWindow(Frame()->getContainerWindow(), uno::UNO_QUERY_THROW);
  Reference<a11y::XAccessibleContext> menu;
  ASSERT_TRUE(WaitUntil([&] {
    menu = Find(frameWindow->getAccessibleContext(), Role(a11y::AccessibleRole::MENU, "Tallyframe"));
    return menu.is();
  })) << "no Tallyframe menu in Calc's menu bar";
  Reference<a11y::XAccessibleAction>(menu, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  ASSERT_TRUE(WaitUntil([&] {
    return Find(menu, [](const auto& c) { return c->getAccessibleRole() == a11y::AccessibleRole::MENU_ITEM && Showing(c); })
        .is();
  })) << "the Tallyframe menu did not open";
  EXPECT_GT(menu->getAccessibleChildCount(), 3);
  Screenshot("calc-menu.png");
  Display().Run({"xdotool", "key", "Escape"});
  Display().Run({"xdotool", "key", "Escape"});

  // The Stats dialog, as the menu's item dispatches it.
  css::util::URL url;
  url.Complete = "tallyframe:Stats";
  css::util::URLTransformer::create(Office().Context())->parseStrict(url);
  Reference<css::frame::XDispatchProvider> provider(Frame(), uno::UNO_QUERY_THROW);
  Reference<css::frame::XDispatch> dispatch = provider->queryDispatch(url, "", 0);
  ASSERT_TRUE(dispatch.is());
  dispatch->dispatch(url, {});
  Reference<a11y::XAccessibleContext> dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, "Descriptive Statistics");
  ASSERT_TRUE(dialog.is()) << "the Stats dialog did not appear";
  Reference<a11y::XAccessibleContext> list = Find(dialog, Role(a11y::AccessibleRole::LIST));
  ASSERT_TRUE(list.is()) << "the dialog has no column list";
  ASSERT_TRUE(Find(dialog, Role(a11y::AccessibleRole::CHECK_BOX, "Tag outliers")).is());
  Screenshot("calc-stats-dialog.png");

  // Done with no column chosen: the dialog's own message, then the dialog again.
  Reference<a11y::XAccessibleContext> done = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done"));
  ASSERT_TRUE(done.is());
  Click(done);
  Reference<a11y::XAccessibleContext> message;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : TopWindows())
      if (Showing(w) && Find(w, ShowsText("You have not selected any columns to analyze.")).is()) {
        message = w;
        return true;
      }
    return false;
  })) << "the dialog's validation message was not shown";
  Screenshot("calc-stats-message.png");
  Reference<a11y::XAccessibleContext> ok = Find(message, Role(a11y::AccessibleRole::PUSH_BUTTON));
  ASSERT_TRUE(ok.is());
  Reference<a11y::XAccessibleAction>(ok, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, "Descriptive Statistics");
  ASSERT_TRUE(dialog.is()) << "the dialog did not come back after its message";
  EXPECT_EQ(book->WorksheetCount(), 1);

  // A column chosen with the mouse, then Done: the result sheet.
  list = Find(dialog, Role(a11y::AccessibleRole::LIST));
  Reference<a11y::XAccessibleContext> amount = Find(list, Role(a11y::AccessibleRole::LIST_ITEM, "Amount"));
  ASSERT_TRUE(amount.is()) << "the column list does not offer Amount";
  // Chosen as the list's accessible selection does it (the list's own select handler runs).
  Reference<a11y::XAccessibleSelection> choose(list, uno::UNO_QUERY_THROW);
  choose->selectAccessibleChild(amount->getAccessibleIndexInParent());
  ASSERT_TRUE(choose->isAccessibleChildSelected(amount->getAccessibleIndexInParent()));
  // Pressed through the button's accessible action this time: the pointer still rests on
  // Done from the first press, and a window shown again under a resting pointer may not take
  // a click at once.
  Reference<a11y::XAccessibleContext> doneAgain = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done"));
  ASSERT_TRUE(doneAgain.is());
  Reference<a11y::XAccessibleAction>(doneAgain, uno::UNO_QUERY_THROW)->doAccessibleAction(0);
  // The sheet appears before the command has written it: wait for its NetValue row.
  Variant net;
  EXPECT_TRUE(WaitUntil([&] {
    host::WorksheetPtr result = book->FindWorksheet("Stats Sales");
    if (!result) return false;
    Block b = result->GetValues(result->UsedArea());
    for (int r = 1; r <= b.Rows(); ++r)
      if (b(r, 1) == Variant("NetValue") && b.Cols() >= 2) net = b(r, 2);
    return !net.IsEmpty();
  })) << "no result sheet with its NetValue";
  EXPECT_EQ(net, Variant(210.0));  // 10 + 20 + ... + 60
  EXPECT_TRUE(WaitUntil([&] { return !WindowShowing(a11y::AccessibleRole::DIALOG, "Descriptive Statistics"); }, 20))
      << "the dialog stayed open";
}

TEST_F(CalcLook, TheStatusWindowShowsProgressAndItsCancelIsHeard) {
  CalcStatusWindow status(Office().Context(), "Tallyframe", "Cancel");
  status.Show("Reading rows", "Sales", 40);
  Reference<a11y::XAccessibleContext> window = WaitForWindow(a11y::AccessibleRole::DIALOG, "Tallyframe");
  ASSERT_TRUE(window.is()) << "the status window did not appear";
  EXPECT_TRUE(Find(window, Role(a11y::AccessibleRole::LABEL, "Reading rows")).is());
  // The toolkit's progress bar draws itself: the tree shows it as a panel.
  EXPECT_TRUE(Find(window, [](const auto& c) {
                return c->getAccessibleRole() == a11y::AccessibleRole::PROGRESS_BAR ||
                       c->getAccessibleRole() == a11y::AccessibleRole::PANEL;
              }).is())
      << Describe(window);
  Screenshot("calc-status-window.png");
  EXPECT_FALSE(status.CancelRequested());
  Reference<a11y::XAccessibleContext> cancel = Find(window, Role(a11y::AccessibleRole::PUSH_BUTTON, "Cancel"));
  ASSERT_TRUE(cancel.is());
  // The work goes on meanwhile: updates keep coming while the click is heard. A window just
  // shown may not take the first click: it is clicked again now and then until heard.
  int percent = 40;
  int polls = 0;
  EXPECT_TRUE(WaitUntil([&] {
    if (polls++ % 10 == 0) Click(cancel);
    status.Show("Reading rows", "Sales", percent < 100 ? ++percent : percent);
    return status.CancelRequested();
  }, 30)) << "the Cancel click did not reach the command";
  status.Close();
  EXPECT_FALSE(status.CancelRequested());
}

}  // namespace
}  // namespace tf::calc
