#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "addin/FormFactory.h"
#include "addin/host/Window.h"
#include "transform/frmArrangeColumns.h"

namespace tf {
namespace {

using test::CommandTest;

TEST_F(CommandTest, WindowTogglesFlipTheWindowAndSheetSwitches) {
  FillSales();
  host::Window& w = *app->ActiveWindow();
  struct Case {
    const char* command;
    std::function<bool()> state;
  };
  const Case cases[] = {
      {"ToggleGridLines", [&] { return w.DisplayGridlines(); }},
      {"ToggleZeroValues", [&] { return w.DisplayZeros(); }},
      {"ToggleFormulas", [&] { return w.DisplayFormulas(); }},
      {"ToggleRowColHeaders", [&] { return w.DisplayHeadings(); }},
      {"TogglePageBreaks", [&] { return sheet->DisplayPageBreaks(); }},
  };
  for (const Case& c : cases) {
    const bool before = c.state();
    EXPECT_TRUE(DispatchCommand(c.command, "").ok) << c.command;
    EXPECT_NE(c.state(), before) << c.command;
    Dispatch(c.command, "");
    EXPECT_EQ(c.state(), before) << c.command;
  }
}

TEST_F(CommandTest, NavigationMovesTheActiveCellToTheEdgesOfTheUsedRange) {
  FillSales();
  struct Case {
    const char* command;
    const char* expected;
  };
  const Case cases[] = {{"NavigateBottom", "B6"}, {"NavigateRightmost", "C3"}, {"NavigateTop", "B1"},
                        {"NavigateLeftmost", "A3"}};
  for (const Case& c : cases) {
    sheet->Range("B3").Select();
    EXPECT_TRUE(DispatchCommand(c.command, "").ok) << c.command;
    EXPECT_EQ(Selection(), c.expected) << c.command;
  }
}

TEST_F(CommandTest, TransposeTurnsTheSelectionAndAsksBeforeOverwriting) {
  Fill(sheet, {{1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}});
  sheet->Range("A1:C2").Select();
  ASSERT_TRUE(DispatchCommand("TransposeCells", "").ok);
  EXPECT_EQ(Column(1, 1, 3), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Column(2, 1, 3), (std::vector<std::string>{"4", "5", "6"}));
  EXPECT_EQ(Column(3, 1, 2), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(Selection(), "A1:B3");
  EXPECT_TRUE(Messages().empty());

  // Turning back would cover C1 (outside the selection), which holds data: the user decides.
  sheet->Range("C1").SetValue(Variant("keep"));
  sheet->Range("A1:B3").Select();
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_FALSE(DispatchCommand("TransposeCells", "").ok);
  EXPECT_EQ(sheet->GetText(1, 3), "keep");
  EXPECT_EQ(Column(1, 1, 3), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].title, "Confirm");

  sheet->Range("A1:B2,C3").Select();
  EXPECT_FALSE(DispatchCommand("TransposeCells", "").ok);
  EXPECT_EQ(Messages().back(), "This command cannot be used on multiple selections.");
}

TEST_F(CommandTest, FreezeFreezesAtTheSelectionAndReleases) {
  FillSales();
  sheet->Range("B2").Select();
  Dispatch("Freeze", "");
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  EXPECT_EQ(app->ActiveWindow()->SplitRow(), 1);
  EXPECT_EQ(app->ActiveWindow()->SplitColumn(), 1);
  Dispatch("Freeze", "");
  EXPECT_FALSE(app->ActiveWindow()->FreezePanes());
}

TEST_F(CommandTest, RevertReopensTheSavedCopyAfterConfirmation) {
  FillSales();
  EXPECT_FALSE(DispatchCommand("FileRevert", "Revert").ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The current workbook has never been saved."});

  const std::string path = prefs.Folder() / "sales.xlsx";
  book->SaveAs(path);
  sheet->Range("C2").SetValue(Variant(999.0));
  gState().bWarnOnRevert = true;

  ui.ClearRecord();
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_FALSE(DispatchCommand("FileRevert", "Revert").ok);
  EXPECT_EQ(sheet->GetText(2, 3), "999");
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.Messages()[0].text,
            "Are you sure you'd like to discard all changes and revert to the saved copy of the workbook?");
  EXPECT_EQ(ui.Messages()[0].title, "Confirm");

  ui.QueueAnswer(MsgBoxResult::Yes);
  EXPECT_TRUE(DispatchCommand("FileRevert", "Revert").ok);
  EXPECT_FALSE(book->Exists());
  host::WorksheetPtr reverted = app->ActiveSheet();
  ASSERT_NE(reverted, nullptr);
  EXPECT_EQ(reverted->Name(), "Sales");
  EXPECT_EQ(reverted->GetText(2, 3), "150");

  // Without the warning preference the revert asks nothing.
  reverted->Range("C2").SetValue(Variant(1.0));
  gState().bWarnOnRevert = false;
  ui.ClearRecord();
  EXPECT_TRUE(DispatchCommand("FileRevert", "Revert").ok);
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(app->ActiveSheet()->GetText(2, 3), "150");
}

TEST_F(CommandTest, FormatSheetFormatsTheActiveSheetAsATable) {
  Fill(sheet, {{"Vendor", "Amount", "Count"}, {"Acme", 1.25, 3.0}, {"Bolt", 10.5, 4.0}});
  ASSERT_TRUE(DispatchCommand("FormatSheet", "Format Sheet").ok);
  EXPECT_EQ(sheet->Range("B2").NumberFormat(), "#,##0.00");
  EXPECT_EQ(sheet->Range("C2").NumberFormat(), "General");
  EXPECT_EQ(sheet->Range("A1").Style(host::StyleProperty::FontBold), Variant(true));
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
}

TEST_F(CommandTest, ActionsOfLaterPartsSayTheyAreNotAvailableByTheCaptionTheUserSaw) {
  FillSales();
  struct Case {
    const char* caption;
    const char* shown;
  };
  const Case cases[] = {
      {"Arrange Columns", "Arrange Columns"},         // the ribbon's caption
      {"&Arrange Columns...", "Arrange Columns"},     // a menu item's, without its access key
      {"Columns && Order &Arrange", "Columns & Order Arrange"}, // "&&" is one "&"
      {"", "ArrangeColumns"},                         // no caption: the command's name
  };
  // A command this build leaves out, as a host without the command would.
  struct Unregistered {
    Unregistered() { UnregisterForm("ArrangeColumns"); }
    ~Unregistered() { RegisterForm("ArrangeColumns", MakeForm<frmArrangeColumns>); }
  } leftOut;
  for (const Case& c : cases) {
    ui.ClearRecord();
    EXPECT_FALSE(DispatchCommand("ArrangeColumns", c.caption).ok);
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.shown) + " is not available in this version of Tallyframe."});
  }
}

TEST_F(CommandTest, TagCommandsRunOnTheActiveSheetAndSelection) {
  FillSales();
  sheet->Range("A2,B4:C5").Select();
  ASSERT_TRUE(DispatchCommand("TagCells", "Tag Selected Rows").ok);
  EXPECT_EQ(sheet->GetText(1, 4), "Tags");
  EXPECT_EQ(Column(4, 2, 6), (std::vector<std::string>{"+", "", "+", "+", ""}));

  sheet->Range("A3").Select();
  EXPECT_TRUE(DispatchCommand("FindNextTag", "Find Next Tag").ok);
  EXPECT_EQ(Selection(), "4:4");
  EXPECT_TRUE(DispatchCommand("FindLastTag", "").ok);
  EXPECT_EQ(Selection(), "5:5");

  EXPECT_TRUE(DispatchCommand("InvertTags", "Invert Tags").ok);
  EXPECT_EQ(Column(4, 2, 6), (std::vector<std::string>{"", "+", "", "", "+"}));

  // Deleting asks first; No keeps every row.
  ui.QueueAnswer(MsgBoxResult::No);
  EXPECT_FALSE(DispatchCommand("DeleteTags", "Delete Tags").ok);
  EXPECT_EQ(sheet->UsedArea().row2, 6);
  EXPECT_EQ(ui.Messages().back().text, "This will delete all rows that are tagged. Would you like to continue?");
  ui.QueueAnswer(MsgBoxResult::Yes);
  EXPECT_TRUE(DispatchCommand("DeleteTags", "Delete Tags").ok);
  EXPECT_EQ(Column(2, 1, 4), (std::vector<std::string>{"Vendor", "Acme", "Core", "Acme"}));
  EXPECT_EQ(sheet->UsedArea().col2, 3);  // the tag column went with them

  ui.ClearRecord();
  for (const char* command : {"FindFirstTag", "ClearTags", "CopyTags", "SelectTaggedCells", "DeleteTags"}) {
    EXPECT_FALSE(DispatchCommand(command, "").ok) << command;
    EXPECT_EQ(Messages().back(), "No tags found") << command;
  }
  EXPECT_EQ(ui.Messages().size(), 5u);  // never a question without tags
}

TEST_F(CommandTest, TagRowsByFormatNeedsOneRow) {
  FillSales();
  sheet->Range("A2:A3").Select();
  EXPECT_FALSE(DispatchCommand("TagRowsByFormat", "").ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"You may only select one row"});
  sheet->Range("B2").Select();
  EXPECT_TRUE(DispatchCommand("TagRowsByFormat", "").ok);
}

}  // namespace
}  // namespace tf
