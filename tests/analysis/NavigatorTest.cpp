/*
 * Checks two navigation forms against a "Sales" sheet, a hidden "Lists" sheet and a workbook name
 * "Rate" that SetUp adds. The workbook navigator lists sheets and names and goes to the chosen
 * target; the selection navigator summarises the selected areas. Open loads a form, runs
 * Initialize and returns null if that fails, so each test can assert on it.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "addin/host/Workbook.h"
#include "analysis/frmNavigator.h"
#include "analysis/frmSelectionNavigator.h"

namespace tf::test {
namespace {

class NavigatorTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // The mixed Amount column gives the selection summary a number, a blank, a negative and a
    // text.
    Fill({{"Name", "Amount"}, {"Ann", 2.5}, {"Bob", Variant()}, {"Cy", -1}, {"Di", "n/a"}});
    hidden = book->AddWorksheet(nullptr, sheet);
    hidden->SetName("Lists");
    hidden->Range("A1:B3").SetValue(Variant(1));
    hidden->SetVisible(host::SheetVisibility::Hidden);
    // The name refers to Sales!B2, so going to it selects B2.
    book->AddName("Rate", "=Sales!$B$2");
    // AddWorksheet may leave the new sheet active, so Sales is made active again before the forms
    // read it.
    sheet->Activate();
  }
  void TearDown() override {
    // Forms are unloaded here so none stays loaded into the next test.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  template <class F>
  std::shared_ptr<F> Open() {
    auto form = std::make_shared<F>();
    form->Load();
    if (!form->Initialize()) return nullptr;
    return form;
  }
  host::WorksheetPtr hidden;
};

TEST_F(NavigatorTest, WorkbookNavigatorListsSheetsAndNamesAndGoesThere) {
  auto nav = Open<frmNavigator>();
  ASSERT_TRUE(nav);
  // Each sheet line shows its used range and its rows x columns, and a hidden sheet is marked;
  // each name line shows its formula.
  EXPECT_EQ(nav->Listing(), "Sales  A1:B5  5 x 2\nLists  A1:B3  3 x 2  (hidden)\nRate = =Sales!$B$2");
  // A hidden sheet is not gone to; a name is.
  nav->Get("lstSheets").SetText("Lists");
  nav->Run("cmdGoTo");
  EXPECT_EQ(ui.MessageTexts().back(), "The sheet is hidden: Lists");
  nav->Get("lstNames").SetText("Rate");
  // Picking a name clears the sheet list's selection.
  EXPECT_EQ(nav->Get("lstSheets").ListIndex(), -1);  // one target at a time
  nav->Run("cmdDone");
  EXPECT_FALSE(nav->IsLoaded());
  EXPECT_EQ(app->Selection().Address(false, false), "B2");

  // A sheet deleted after the lists were filled: said, and the lists read again.
  auto again = Open<frmNavigator>();
  ASSERT_TRUE(again);
  again->Get("lstSheets").SetText("Lists");
  // The sheet is deleted after the form filled its lists, so the chosen entry is stale when
  // cmdGoTo runs.
  hidden->Delete();
  again->Run("cmdGoTo");
  EXPECT_EQ(ui.MessageTexts().back(), "It is no longer in the workbook; the lists are read again.");
  // Only Sales is left once the lists are read again.
  EXPECT_EQ(again->Get("lstSheets").ListCount(), 1);
}

TEST_F(NavigatorTest, SelectionNavigatorSummarisesTheSelectedCells) {
  // B2:B5 holds 2.5, a blank, -1 and "n/a"; A1 holds "Name"; D9:D10 is blank. That makes 7 cells:
  // 2 numbers summing to 1.5, 2 texts and 3 blanks.
  sheet->SelectAreas({host::Area{2, 2, 5, 2}, host::Area{1, 1, 1, 1}, host::Area{9, 4, 10, 4}}, 2, 2);
  auto nav = Open<frmSelectionNavigator>();
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->Summary(),
            "Sales!B2:B5,A1,D9:D10\n3 area(s), 4 rows x 1 columns, 7 cells\n"
            "Numbers: 2  Sum: 1.5  Average: 0.75  Minimum: -1  Maximum: 2.5\nTexts: 2  Blanks: 3  Other: 0");
  EXPECT_EQ(nav->Get("lstAreas").ListCount(), 3);
  nav->Get("lstAreas").SetText("D9:D10");
  nav->Run("cmdGoTo");
  EXPECT_EQ(app->Selection().Address(false, false), "D9:D10");
  // The used range is unchanged, so going to the empty area wrote nothing to the sheet.
  EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 5, 2}));  // nothing written
}

}  // namespace
}  // namespace tf::test
