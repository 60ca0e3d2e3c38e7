// A long command cancelled by the user in Calc: the status window's Cancel clicked with the
// real mouse while the command runs; the command stops, says so, and keeps what it did.

#include <chrono>
#include <string>
#include <thread>

#include <com/sun/star/accessibility/AccessibleRole.hpp>
#include <com/sun/star/accessibility/XAccessibleAction.hpp>
#include <com/sun/star/accessibility/XAccessibleSelection.hpp>

#include "CalcLookFixture.h"
#include "addin/host/Range.h"

namespace tf::calc {
namespace {

namespace a11y = css::accessibility;
namespace uno = css::uno;

constexpr int kColumns = 300;
constexpr int kRows = 1500;

TEST_F(CalcLook, CancelInTheStatusWindowStopsALongCommandWhichKeepsWhatItDid) {
  // Many numeric columns: Stats analyses one after the other, telling its progress.
  Block data(kRows + 1, kColumns);
  for (int c = 1; c <= kColumns; ++c) {
    data(1, c) = Variant("C" + std::to_string(c));
    for (int r = 2; r <= kRows + 1; ++r) data(r, c) = Variant(static_cast<double>(r * c % 97));
  }
  sheet->SetValues({1, 1, kRows + 1, kColumns}, data);

  // From the menu: the dialog, every column checked with the mouse, Done.
  DispatchFromMenu("Stats");
  AccessibleContext dialog = WaitForWindow(a11y::AccessibleRole::DIALOG, "Descriptive Statistics");
  ASSERT_TRUE(dialog.is()) << "the Stats dialog did not appear";
  AccessibleContext checkAll = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Check All"));
  ASSERT_TRUE(checkAll.is()) << Describe(dialog);
  // A dialog just shown may not take the first click: clicked again until the list is checked.
  AccessibleContext list = Find(dialog, Role(a11y::AccessibleRole::LIST));
  ASSERT_TRUE(list.is()) << Describe(dialog);
  uno::Reference<a11y::XAccessibleSelection> chosen(list, uno::UNO_QUERY_THROW);
  ASSERT_TRUE(WaitUntil([&] {
    Click(checkAll);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return chosen->getSelectedAccessibleChildCount() > 0;
  }, 30)) << "Check All checked nothing";
  AccessibleContext done = Find(dialog, Role(a11y::AccessibleRole::PUSH_BUTTON, "Done"));
  ASSERT_TRUE(done.is());
  uno::Reference<a11y::XAccessibleAction>(done, uno::UNO_QUERY_THROW)->doAccessibleAction(0);

  // The status window, its Cancel clicked once some columns are done.
  AccessibleContext cancel;
  ASSERT_TRUE(WaitUntil([&] {
    for (const auto& w : TopWindows()) {
      if (w->getAccessibleRole() != a11y::AccessibleRole::DIALOG || !Showing(w)) continue;
      if (!Find(w, ShowsText("Analyzing C")).is()) continue;
      cancel = Find(w, Role(a11y::AccessibleRole::PUSH_BUTTON, "Cancel"));
      if (cancel.is()) return true;
    }
    return false;
  })) << "no status window with its progress and Cancel";
  // A window just shown may not take the first click: clicked again now and then until the
  // command answers.
  const std::string cancelled = "Cancelled: the output holds the columns analyzed before the cancel.";
  AccessibleContext message;
  int polls = 0;
  WaitUntil([&] {
    if (polls++ % 10 == 0 && Showing(cancel)) Click(cancel);
    message = WaitForWindowShowing(cancelled, 0);
    return message.is();
  }, 90);
  ASSERT_TRUE(message.is()) << "the command did not say it was cancelled";
  Screenshot("calc-cancel-message.png");
  AccessibleContext ok = Find(message, Role(a11y::AccessibleRole::PUSH_BUTTON));
  ASSERT_TRUE(ok.is()) << Describe(message);
  uno::Reference<a11y::XAccessibleAction>(ok, uno::UNO_QUERY_THROW)->doAccessibleAction(0);

  // Stopped part-way; what was done is kept whole: the columns analysed, in order (one output
  // column each, as the dialog proposes).
  host::WorksheetPtr result = book->FindWorksheet("Stats Sales");
  ASSERT_NE(result, nullptr) << "the columns done before the cancel were not kept";
  const Block cells = result->GetValues(result->UsedArea());
  ASSERT_EQ(cells(1, 1), Variant("ColumnName"));
  const int analysed = cells.Cols() - 1;
  EXPECT_GT(analysed, 0);
  EXPECT_LT(analysed, kColumns) << "the command ran to its end";
  for (int c = 1; c <= analysed; ++c) EXPECT_EQ(cells(1, c + 1), Variant("C" + std::to_string(c))) << "column " << c;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(result->UsedArea().col2, cells.Cols()) << "the command went on after the cancel";
}

}  // namespace
}  // namespace tf::calc
