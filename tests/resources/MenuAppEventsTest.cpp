// The right-click in a worksheet: quick statistics of a column selection in the cell and
// column menus, computed by the statistics library, and the cell menu's sheet links.

#include <gtest/gtest.h>

#include "analysis/QuickStats.h"
#include "resources/MenuAppEvents.h"
#include "resources/MenuFixture.h"

namespace tf {
namespace {

class ContextMenuTest : public test::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    saved_ = gState().resources;
    res->LoadText(
        "[menu CellMenu]\npopup=Cell,Cu&t\n&Tally,popup\n  Tag,TagCells\n[/menu]\n"
        "[menu ColumnMenu]\npopup=Column,Cu&t\n&Tally,popup\n  Stats,Stats\n[/menu]\n",
        "test");
    gState().resources = res;
    res->LoadAllMenus();
    clsResources::SetQuickStatsSource(QuickStatsOf);
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
  }
  void TearDown() override {
    clsResources::SetQuickStatsSource(nullptr);
    gState().resources = saved_;
    MenuFixture::TearDown();
  }
  void RightClick(const char* address) {
    bool cancel = false;
    MenuAppEvents::Instance().SheetBeforeRightClick(sheet, sheet->Range(address), cancel);
    EXPECT_FALSE(cancel);  // the host's own menu still shows
  }
  std::string QuickStatsTree(const char* bar) {
    host::CommandBarControlPtr popup = BarControls(bar).Find("Tallyframe Quick Stats");
    return popup ? Tree(popup->Controls()) : "(none)";
  }

  std::shared_ptr<clsResources> res = std::make_shared<clsResources>();
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;

 private:
  std::shared_ptr<clsResources> saved_;
};

TEST_F(ContextMenuTest, AColumnSelectionGetsItsQuickStatisticsInBothMenus) {
  Block b(5, 1);
  b(1, 1) = Variant("Amount");
  b(2, 1) = Variant(10.0);
  b(3, 1) = Variant(-4.0);
  b(4, 1) = Variant("abc");
  sheet->Range("A1:A5").SetValues(b);
  RightClick("A2:A5");
  // Four rows in the divisor (the blank and the text count); no value repeats, so no mode.
  const std::string expected =
      "Total = 6.00 [Cancel]\n-Avg = 1.50 [Cancel]\nMode =  [Cancel]\nMedian = 3.00 [Cancel]\n"
      "Max = 10.00 [Cancel]\nMin = -4.00 [Cancel]\nRange = 14.00 [Cancel]\n-Pop Var = 25.6250 [Cancel]\n"
      "Pop Std = 5.0621 [Cancel]\nSample Var = 34.1667 [Cancel]\nSample Std = 5.8452 [Cancel]\n-# = 4 [Cancel]\n"
      "# 0's = 0 [Cancel]\n# +ve = 1 [Cancel]\n# -ve = 1 [Cancel]\n# Errs = 0 [Cancel]\n# Empty = 1 [Cancel]\n"
      "-# Text = 1 [Cancel]\nMin = abc [Cancel]\nMax = abc [Cancel]\n";
  EXPECT_EQ(QuickStatsTree("Cell"), expected);
  EXPECT_EQ(QuickStatsTree("Column"), expected);

  // The next right-click takes them away; a second column or a single row adds none.
  RightClick("A2:B5");
  EXPECT_EQ(QuickStatsTree("Cell"), "(none)");
  RightClick("C2:C5");  // nothing in the cells
  EXPECT_EQ(QuickStatsTree("Column"), "(none)");
}

TEST_F(ContextMenuTest, ASingleCellGetsLinksToThePreviousAndOriginalSheets) {
  host::WorksheetPtr data = sheet;
  data->SetName("Data");
  host::WorksheetPtr result = book->AddWorksheet(nullptr, data);
  result->SetName("Duplicates From Data");
  Block b(3, 2);
  b(1, 1) = Variant("Name");
  b(1, 2) = Variant("OriginalRow");
  b(2, 1) = Variant("x");
  b(2, 2) = Variant(17.0);
  b(3, 1) = Variant("y");
  result->Range("A1:B3").SetValues(b);
  result->SetComment(1, 1, "Tallyframe Duplicates\nFrom Book1!Data\nDuplicate Fields Name");
  res->SetCurrentSheet(data);
  res->SetCurrentSheet(result);
  sheet = result;

  RightClick("A2");
  host::CommandBarControls& cell = BarControls("Cell");
  ASSERT_NE(cell.Find("Tallyframe Previous Sheet"), nullptr);
  EXPECT_EQ(cell.Find("Tallyframe Previous Sheet")->Parameter(), "@Book1!Data");
  ASSERT_NE(cell.Find("Tallyframe Original Sheet"), nullptr);
  EXPECT_EQ(cell.Find("Tallyframe Original Sheet")->Parameter(), "@Book1!Data");
  ASSERT_NE(cell.Find("Tallyframe Original Row"), nullptr);
  EXPECT_EQ(cell.Find("Tallyframe Original Row")->Parameter(), "@Book1!Data:17");

  RightClick("A3");  // no origin on this row: the row link goes, the others are made again
  EXPECT_EQ(cell.Find("Tallyframe Original Row"), nullptr);
  EXPECT_NE(cell.Find("Tallyframe Original Sheet"), nullptr);

  sheet = data;  // no description: the previous-sheet link only
  RightClick("B2");
  EXPECT_EQ(cell.Find("Tallyframe Original Sheet"), nullptr);
  EXPECT_NE(cell.Find("Tallyframe Previous Sheet"), nullptr);
}

TEST_F(ContextMenuTest, WorkbookEventsKeepTheSheetMenusAndCheckMarksCurrent) {
  res->LoadText("[menu MainMenu]\nmenu=x\n&T,popup\n  Books,popup,,OpenBooks\n  Grid,ToggleGridLines,,grid,check\n[/menu]\n",
                "test");
  res->LoadAllMenus();
  app->Subscribe(&MenuAppEvents::Instance());
  clsMenu& main = res->Menus("MainMenu");
  auto books = [&] { return Captions(main.Item("OpenBooks")->Control->Controls()); };
  host::WorkbookPtr second = app->AddWorkbook();
  EXPECT_EQ(books(), "Book1|Book2");
  second->AddWorksheet(nullptr, second->ActiveSheet());
  EXPECT_EQ(Tree(main.Item("OpenBooks")->Control->Controls()),
            "Book1\n  Sheet1 [@Book1!Sheet1]\nBook2\n  Sheet1 [@Book2!Sheet1]\n  Sheet2 [@Book2!Sheet2]\n");
  second->Close(false);
  EXPECT_EQ(books(), "Book1");  // left out while it closes

  app->ActiveWindow()->SetDisplayGridlines(false);
  host::WorksheetPtr other = book->AddWorksheet(nullptr, sheet);
  sheet->Activate();
  EXPECT_EQ(res->CurrentSheet(), sheet);
  EXPECT_FALSE(main.Item("grid")->bChecked);
  other->Activate();
  EXPECT_EQ(res->CurrentSheet(), other);
  EXPECT_EQ(res->PreviousSheet(), sheet);
  EXPECT_TRUE(main.Item("grid")->bChecked);  // the new sheet shows its grid lines
  app->Unsubscribe(&MenuAppEvents::Instance());
}

TEST(ResultSource, ReadsTheFromLineOfADescription) {
  auto app = embedded::CreateEmbeddedApplication(embedded::EngineServices{});
  host::WorksheetPtr sheet = app->AddWorkbook()->ActiveSheet();
  std::string book;
  std::string source;
  EXPECT_FALSE(MenuAppEvents::ResultSource(*sheet, book, source));
  sheet->SetComment(1, 1, "A note of the user\nFrom Somewhere");
  EXPECT_FALSE(MenuAppEvents::ResultSource(*sheet, book, source));
  sheet->SetComment(1, 1, "Tallyframe Gaps\r\nFrom Sales\r\nGapColumn Id");
  ASSERT_TRUE(MenuAppEvents::ResultSource(*sheet, book, source));
  EXPECT_EQ(book, "");
  EXPECT_EQ(source, "Sales");
  sheet->SetComment(1, 1, "Tallyframe Stats\nFrom My Book.xlsx!Q1 Sales");
  ASSERT_TRUE(MenuAppEvents::ResultSource(*sheet, book, source));
  EXPECT_EQ(book, "My Book.xlsx");
  EXPECT_EQ(source, "Q1 Sales");
}

}  // namespace
}  // namespace tf
