// The command line's sheet and range pickers over a real workbook: --pick answers checked
// against the open workbooks as a picker would, the next pick taken after a wrong one.

#include <sstream>

#include "CommandFixture.h"
#include "addin/CommandLineUi.h"
#include "commands/ProgramStart.h"
#include "resources/WorkbookHistoryEvents.h"
#include "workbooks/clsWorkbookHistory.h"

namespace tf {
namespace {

using test::CommandTest;

CommandLineUi::Options Picks(const std::vector<std::string>& picks) {
  CommandLineUi::Options o;
  o.catchInterrupt = false;
  for (const std::string& p : picks) o.answers.AddPick(p);
  return o;
}

TEST_F(CommandTest, RangePicksAreCheckedAgainstTheOpenWorkbooks) {
  book->AddWorksheet()->SetName("My Sheet");
  struct Case {
    std::vector<std::string> picks;
    std::optional<std::string> answer;
    const char* says;  // the picker's message for the wrong ones
  };
  const Case cases[] = {
      {{"B2:C10"}, "B2:C10", ""},
      {{"'My Sheet'!A1:B9"}, "'My Sheet'!A1:B9", ""},
      {{"Sales!A:A,C:C"}, "Sales!A:A,C:C", ""},
      {{"Nope!A1", "Sales!A1"}, "Sales!A1", "has no sheet \"Nope\" (sheets: My Sheet, Sales)."},
      {{"Sales!ZZZZ99", "A1"}, "A1", "\"Sales!ZZZZ99\" is not a reference to cells"},
      {{"Sales!"}, std::nullopt, "\"Sales!\" names no cells."},
      {{"[Other.xlsx]Sales!A1"}, std::nullopt, "The workbook Other.xlsx is not open (open workbooks: "},
  };
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream err;
    CommandLineUi ui(in, err, Picks(c.picks));
    EXPECT_EQ(ui.PickRange("Select the range", "Range"), c.answer) << c.picks.front();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    EXPECT_EQ(ui.Refused(), !c.answer.has_value()) << c.picks.front();
  }
}

TEST_F(CommandTest, SheetPicksNameAnExistingSheetOrANewOne) {
  host::WorkbookPtr other = app->AddWorkbook();
  other->ActiveSheet()->SetName("Totals");
  book->Activate();
  std::istringstream in;
  std::ostringstream err;
  CommandLineUi ui(in, err, Picks({"Sales", other->Name() + "!Totals", "", "Totals", "'Sales'"}));
  SheetChoice pick = ui.PickSheet("Select Output Sheet", "Stats Sales");
  EXPECT_FALSE(pick.cancelled);
  EXPECT_EQ(pick.workbook, book->Name());
  EXPECT_EQ(pick.sheet, "Sales");
  pick = ui.PickSheet("Select Output Sheet", "Stats Sales");
  EXPECT_EQ(pick.workbook, other->Name());
  EXPECT_EQ(pick.sheet, "Totals");
  pick = ui.PickSheet("Select Output Sheet", "Stats Sales");  // '' : a new sheet of the active book
  EXPECT_FALSE(pick.cancelled);
  EXPECT_EQ(pick.workbook, book->Name());
  EXPECT_TRUE(pick.sheet.empty());
  pick = ui.PickSheet("Select Output Sheet", "Stats Sales");  // "Totals" is not in the active book
  EXPECT_EQ(pick.sheet, "Sales");
  EXPECT_NE(err.str().find("Select Output Sheet: The workbook " + book->Name() + " has no sheet \"Totals\" (sheets: Sales)."),
            std::string::npos) << err.str();
  EXPECT_FALSE(ui.Refused());
  EXPECT_TRUE(ui.PickSheet("Select Output Sheet", "Stats Sales").cancelled);  // none left
  EXPECT_TRUE(ui.Refused());
}

TEST_F(CommandTest, OpeningAndClosingAWorkbookRecordItInTheHistory) {
  app->Subscribe(&WorkbookHistoryEvents::Instance());
  std::filesystem::create_directories(prefs.Folder() / "books");
  const std::string first = prefs.Folder() / "books/first.xlsx";
  const std::string second = prefs.Folder() / "books/second.xlsx";
  FillSales();
  book->SaveAs(first);
  ASSERT_TRUE(book->Close(false));  // recorded as it closes, under its file
  host::WorkbookPtr reopened = app->OpenWorkbook(first);
  reopened->SaveAs(second);
  ASSERT_TRUE(reopened->Close(false));
  app->AddWorkbook()->Close(false);  // never saved: nothing to record
  clsWorkbookHistory& history = resources->WorkbookHistory();
  history.LoadItems();
  ASSERT_EQ(history.Count(), 2);
  EXPECT_EQ(history.path(1), second);
  EXPECT_EQ(history.path(2), first);
  app->Unsubscribe(&WorkbookHistoryEvents::Instance());
}

TEST_F(CommandTest, AutoOpenOpensTheMarkedWorkbooksAndSkipsTheMissing) {
  std::filesystem::create_directories(prefs.Folder() / "books");
  const std::string marked = prefs.Folder() / "books/marked.xlsx";
  book->SaveAs(marked);
  ASSERT_TRUE(book->Close(false));
  clsWorkbookHistory& history = resources->WorkbookHistory();
  history.Add(prefs.Folder() / "books/gone.xlsx", 1, "", "", "");
  history.Add(marked, 2, "", "", "");
  history.Add(prefs.Folder() / "books/plain.xlsx", 3, "", "", "");
  history.SetAutoOpen(2, 1);
  history.SetAutoOpen(3, 1);
  ASSERT_TRUE(history.SaveItems());
  EXPECT_EQ(AutoOpenWorkbooks(), 1);
  ASSERT_NE(app->FindWorkbook("marked.xlsx"), nullptr);
  EXPECT_EQ(app->WorkbookCount(), 1);
}

}  // namespace
}  // namespace tf
