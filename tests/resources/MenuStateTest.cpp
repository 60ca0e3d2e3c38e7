// The parts of the menus that follow the user's work: recent commands, open workbooks, saved
// formats, cell-menu links, quick statistics, and the ribbon callbacks.

#include <gtest/gtest.h>

#include "addin/Form.h"
#include "hosts/embedded/EmbeddedRibbon.h"
#include "resources/MenuFixture.h"
#include "resources/clsMenuCommandHistory.h"
#include "resources/modRibbon.h"

namespace tf {
namespace {

using test::MenuFixture;

const char* const kMenus =
    "[menu MainMenu]\n"
    "menu=x\n"
    "&Tally,popup,,top\n"
    "  Recent,popup,,RecentCommandsPopup\n"
    "  Last,...,,last\n"
    "  Books,popup,,OpenBooks\n"
    "  Cells,popup,,FormatCells\n"
    "  Rows,popup,,FormatRows\n"
    "[/menu]\n"
    "[menu CellMenu]\n"
    "popup=Cell,Cu&t\n"
    "&Tally,popup,,cellTop\n"
    "  Tag,TagCells\n"
    "[/menu]\n"
    "[menu ColumnMenu]\n"
    "popup=Column,Cu&t\n"
    "&Tally,popup,,columnTop\n"
    "[/menu]\n";

// A history that holds eight commands gets nine, newest first; asking for a place past the end
// gives an empty caption, not a failure.
TEST(MenuCommandHistory, KeepsEightMostRecentFirstWithoutRepeats) {
  test::ScratchPreferences prefs;
  clsMenuCommandHistory h;
  // Commands 1 to 9 go in one at a time, so the ninth pushes Command 1 off and Command 2 ends in
  // the eighth place.
  for (int i = 1; i <= 9; ++i) h.Add("Command " + std::to_string(i), "Cmd" + std::to_string(i));
  ASSERT_EQ(h.n(), 8);
  EXPECT_EQ(h.Captions(1), "Command 9");
  EXPECT_EQ(h.Params(1), "Cmd9");
  EXPECT_EQ(h.Captions(8), "Command 2");  // the ninth pushed out the first
  EXPECT_EQ(h.Captions(9), "");

  // Adding a caption that is already there replaces its parameter and moves it to the front. The
  // list 9,8,7,6,5,4,3,2 becomes 5,9,8,7,6,4,3,2, so Command 6 is now fifth and Command 4 is still
  // sixth.
  h.Add("Command 5", "Cmd5 again");  // moves to the top, nothing doubled
  EXPECT_EQ(h.n(), 8);
  EXPECT_EQ(h.Captions(1), "Command 5");
  EXPECT_EQ(h.Params(1), "Cmd5 again");
  EXPECT_EQ(h.Captions(2), "Command 9");
  EXPECT_EQ(h.Captions(5), "Command 6");
  EXPECT_EQ(h.Captions(6), "Command 4");

  // The "Last Command: " prefix is taken off before the match. This is a repeat of Command 3,
  // which goes to the front, giving 3,5,9,8,7,6,4,2, and the list stays at eight.
  h.Add("Last Command: Command 3", "Cmd3");  // repeating from the last-command item
  EXPECT_EQ(h.Captions(1), "Command 3");
  EXPECT_EQ(h.n(), 8);
  EXPECT_TRUE(h.Dirty());

  // Save writes the "CommandHistory" section as a count plus numbered CaptionN and ParamN keys,
  // then clears the dirty flag. Param2 holds Command 5's new parameter because Command 5 is now
  // second.
  ASSERT_TRUE(h.Save());
  EXPECT_FALSE(h.Dirty());
  EXPECT_EQ(modPerUser::GetUserSetting("CommandHistory", "n", ""), "8");
  EXPECT_EQ(modPerUser::GetUserSetting("CommandHistory", "Caption1", ""), "Command 3");
  EXPECT_EQ(modPerUser::GetUserSetting("CommandHistory", "Param2", ""), "Cmd5 again");
  // A new object that loads the saved section must give back every caption and parameter in the
  // same order.
  clsMenuCommandHistory again;
  again.Load();
  ASSERT_EQ(again.n(), 8);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(again.Captions(i), h.Captions(i));
    EXPECT_EQ(again.Params(i), h.Params(i));
  }

  // A shorter list leaves no stale entries; a damaged count is held to the range.
  again.Clear();
  // One entry is saved after Clear, where eight were saved before. Save must delete the old
  // Caption2 to CaptionN keys, not only overwrite the first one.
  again.Add("Only", "O");
  ASSERT_TRUE(again.Save());
  // The "none" default shows the key is gone, not just blank.
  EXPECT_EQ(modPerUser::GetUserSetting("CommandHistory", "Caption2", "none"), "none");
  // A stored count of 99 is beyond the list's size. Load still gives eight places, and the first
  // is the one command really saved.
  modPerUser::SaveUserSetting("CommandHistory", "n", "99");
  clsMenuCommandHistory damaged;
  damaged.Load();
  EXPECT_EQ(damaged.n(), 8);
  EXPECT_EQ(damaged.Captions(1), "Only");
}

// Save merges into what is already stored instead of overwriting it. Two objects loaded from the
// same state therefore both keep what they added.
TEST(MenuCommandHistory, TwoCopiesThatSaveInTurnKeepBothTheirCommands) {
  test::ScratchPreferences prefs;
  clsMenuCommandHistory first;
  first.Add("Old", "Old");
  ASSERT_TRUE(first.Save());
  // Two copies of the program read the list at the same time ...
  clsMenuCommandHistory a, b;
  a.Load();
  b.Load();
  // Both objects start from the stored "Old". The first becomes Sort, Old; the second becomes Old,
  // Descriptive Statistics, because re-adding "Old" lifts it above Stats.
  a.Add("Sort To New Sheet", "Sort");
  b.Add("Descriptive Statistics", "Stats");
  b.Add("Old", "Old");  // a repeat moves to the top in the merge too
  // ... and save one after the other: the second merges into what the first left.
  ASSERT_TRUE(a.Save());
  ASSERT_TRUE(b.Save());
  clsMenuCommandHistory on;
  on.Load();
  ASSERT_EQ(on.n(), 3);
  EXPECT_EQ(on.Captions(1), "Old");
  EXPECT_EQ(on.Captions(2), "Descriptive Statistics");
  EXPECT_EQ(on.Captions(3), "Sort To New Sheet");
  // The merged list is also taken into the object that saved it, not only written to the
  // preferences.
  EXPECT_EQ(b.Captions(3), "Sort To New Sheet");  // the saving copy now shows the merged list
  // A cleared list is written as cleared, not merged back.
  b.Clear();
  ASSERT_TRUE(b.Save());
  on.Load();
  EXPECT_EQ(on.n(), 0);
}

// The recent-commands popup and the "last" item are filled from the stored history when the menus
// attach, so the history is seeded in the preferences before LoadAllMenus.
TEST_F(MenuFixture, RecentCommandsFillTheirPopupAndTheLastCommandItem) {
  modPerUser::SaveUserSetting("CommandHistory", "n", "1");
  modPerUser::SaveUserSetting("CommandHistory", "Caption1", "Group Summary");
  modPerUser::SaveUserSetting("CommandHistory", "Param1", "Summarize");
  clsResources res;
  res.LoadText(kMenus, "test");
  res.LoadAllMenus();
  clsMenu& m = res.Menus("MainMenu");
  EXPECT_EQ(Tree(m.Item("RecentCommandsPopup")->Control->Controls()), "Group Summary [Summarize]\n");
  EXPECT_EQ(m.Item("last")->Control->Caption(), "Last Command: Group Summary");
  EXPECT_EQ(m.Item("last")->Control->Parameter(), "Summarize");

  // Each UpdateRecentMenuPopup call records the command, rebuilds the popup and saves, as the
  // Caption2 key shows. The second call repeats Group Summary through its last-command caption, so
  // it returns to the front and Descriptive Statistics comes second.
  res.UpdateRecentMenuPopup("Descriptive Statistics", "Stats");
  res.UpdateRecentMenuPopup("Last Command: Group Summary", "Summarize");
  EXPECT_EQ(Tree(m.Item("RecentCommandsPopup")->Control->Controls()),
            "Group Summary [Summarize]\nDescriptive Statistics [Stats]\n");
  EXPECT_EQ(m.Item("last")->Control->Caption(), "Last Command: Group Summary");
  EXPECT_TRUE(m.Item("last")->Control->Enabled());
  EXPECT_EQ(modPerUser::GetUserSetting("CommandHistory", "Caption2", ""), "Descriptive Statistics");
}

// With no stored history, the "last" item keeps only its prefix as caption and stays disabled.
TEST_F(MenuFixture, TheLastCommandItemWaitsForAFirstCommand) {
  clsResources res;
  res.LoadText(kMenus, "test");
  res.LoadAllMenus();
  const auto& last = res.Menus("MainMenu").Item("last")->Control;
  EXPECT_EQ(last->Caption(), "Last Command: ");
  EXPECT_FALSE(last->Enabled());
}

TEST_F(MenuFixture, SheetMenusListOpenWorkbooksAndSavedFormats) {
  // A ribbon registered through RibbonLoaded lets the test check that building the sheet menus
  // refreshes the workbooks ribbon menu. It is unregistered at the end so later tests do not see
  // it.
  auto ribbon = std::make_shared<embedded::EmbeddedRibbon>();
  RibbonLoaded(ribbon);
  host::WorkbookPtr one = app->AddWorkbook();
  host::WorkbookPtr two = app->AddWorkbook();
  // A sheet name with an ampersand and a comma checks that the name reaches the "@book!sheet"
  // parameter unchanged.
  two->AddWorksheet(nullptr, two->ActiveSheet())->SetName("R&D, 2024");
  clsResources res;
  res.SetCellFormatNames({"Money", "A&B"});
  res.LoadText(kMenus, "test");
  res.LoadAllMenus();
  clsMenu& m = res.Menus("MainMenu");
  // Names are shown as written: "&" marks no accelerator key.
  EXPECT_EQ(Tree(m.Item("OpenBooks")->Control->Controls()),
            "Book1\n"
            "  Sheet1 [@Book1!Sheet1]\n"
            "Book2\n"
            "  Sheet1 [@Book2!Sheet1]\n"
            "  R&&D, 2024 [@Book2!R&D, 2024]\n");
  // Each saved format becomes an entry whose parameter is the popup's command, a comma and the
  // format name, such as FormatCells,A&B. A grouped Define Formats entry closes each list.
  EXPECT_EQ(Tree(m.Item("FormatCells")->Control->Controls()),
            "Money [FormatCells,Money]\nA&&B [FormatCells,A&B]\n-&Define Formats... [DefineFormats]\n");
  EXPECT_EQ(Tree(m.Item("FormatRows")->Control->Controls()),
            "Money [FormatRows,Money]\nA&&B [FormatRows,A&B]\n-&Define Formats... [DefineFormats]\n");
  EXPECT_TRUE(ribbon->WasRefreshed("tfWorkbooksMenu"));

  // Once a workbook is closed, UpdateSheetMenus rebuilds the open-books popup from the workbooks
  // still open.
  two->Close(false);
  res.UpdateSheetMenus();
  EXPECT_EQ(Tree(m.Item("OpenBooks")->Control->Controls()), "Book1\n  Sheet1 [@Book1!Sheet1]\n");
  RibbonLoaded(nullptr);
}

// With no workbook open, the ribbon menu is only the outer element. Each workbook becomes a nested
// menu and each sheet a button. Ids run in one sequence across books and sheets, tfWorkbooks1 to
// 5, and <, & and " are escaped in tags and labels.
TEST_F(MenuFixture, WorkbooksRibbonMenuMarksTheActiveBookAndSheet) {
  clsResources res;
  EXPECT_EQ(res.GetWorkbooksRibbonMenu("tfWorkbooksMenu"),
            "<menu xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\">\n</menu>");
  host::WorkbookPtr one = app->AddWorkbook();
  one->AddWorksheet(nullptr, one->ActiveSheet())->SetName("A<B & \"C\"");
  // Book2, added last, is the active book: its menu and its active sheet carry AcceptInvitation.
  // Book1 carries ConvertToSmartArt, and its sheets carry MicrosoftExcel, even the Sheet1
  // activated here.
  one->WorksheetAt(1)->Activate();
  host::WorkbookPtr two = app->AddWorkbook();
  EXPECT_EQ(res.GetWorkbooksRibbonMenu("tfWorkbooksMenu"),
            "<menu xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\">\n"
            "<menu id=\"tfWorkbooks1\" itemSize=\"normal\" label=\"Book1\" imageMso=\"ConvertToSmartArt\">\n"
            "<button id=\"tfWorkbooks2\" tag=\"b=Book1 s=Sheet1\" label=\"Sheet1\" onAction=\"RibbonHandler\" "
            "screentip=\"Open selected worksheet\" imageMso=\"MicrosoftExcel\"/>\n"
            "<button id=\"tfWorkbooks3\" tag=\"b=Book1 s=A&lt;B &amp; &quot;C&quot;\" label=\"A&lt;B &amp; &quot;C&quot;\" "
            "onAction=\"RibbonHandler\" screentip=\"Open selected worksheet\" imageMso=\"MicrosoftExcel\"/>\n"
            "</menu>\n"
            "<menu id=\"tfWorkbooks4\" itemSize=\"normal\" label=\"Book2\" imageMso=\"AcceptInvitation\">\n"
            "<button id=\"tfWorkbooks5\" tag=\"b=Book2 s=Sheet1\" label=\"Sheet1\" onAction=\"RibbonHandler\" "
            "screentip=\"Open selected worksheet\" imageMso=\"AcceptInvitation\"/>\n"
            "</menu>\n"
            "</menu>");
}

TEST_F(MenuFixture, CurrentSheetAndCellMenuLinks) {
  host::WorkbookPtr book = app->AddWorkbook();
  host::WorksheetPtr first = book->ActiveSheet();
  // The new sheet becomes the active one, which is what the null call below picks up.
  host::WorksheetPtr second = book->AddWorksheet(nullptr, first);
  clsResources res;
  res.LoadText(kMenus, "test");
  res.LoadAllMenus();

  // SetCurrentSheet keeps a current and a previous sheet. Setting the sheet that is already
  // current leaves the previous one as it was.
  res.SetCurrentSheet(nullptr);  // the active sheet
  EXPECT_EQ(res.CurrentSheet(), second);
  EXPECT_EQ(res.PreviousSheet(), nullptr);
  res.SetCurrentSheet(first);
  res.SetCurrentSheet(first);  // the same sheet again changes nothing
  EXPECT_EQ(res.CurrentSheet(), first);
  EXPECT_EQ(res.PreviousSheet(), second);

  // Links go into the Cell bar after the program's Tally entry, in the order added, and before
  // Cu&t. Each parameter is "@book!sheet", with ":row" added only for a nonzero row. The
  // previous-sheet link names second's sheet, Sheet2.
  res.AddSheetLinkToMenus("Book1", second->Name(), 0, clsResources::SheetLink::PreviousSheet);
  res.AddSheetLinkToMenus("Book1", "Data", 12, clsResources::SheetLink::OriginalRow);
  res.AddSheetLinkToMenus("Book1", "Data", 0, clsResources::SheetLink::OriginalSheet);
  // Only the front of the bar is compared, because the host's own controls follow.
  EXPECT_EQ(Captions(BarControls("Cell")).substr(0, 88),
            "&Tally|Tallyframe Previous Sheet|Tallyframe Original Row|Tallyframe Original Sheet|Cu&t|");
  EXPECT_EQ(BarControls("Cell").Find("Tallyframe Previous Sheet")->Parameter(), "@Book1!Sheet2");
  EXPECT_EQ(BarControls("Cell").Find("Tallyframe Original Row")->Parameter(), "@Book1!Data:12");
  EXPECT_EQ(BarControls("Cell").Find("Tallyframe Original Sheet")->Parameter(), "@Book1!Data");
  // All three links are removed, so Tally again sits right before Cu&t.
  res.RemoveSheetLinksFromMenus();
  EXPECT_EQ(Captions(BarControls("Cell")).substr(0, 12), "&Tally|Cu&t|");
}

// AddQuickStatsToMenu fails and logs a reason when the menus are not yet attached and when the
// menu name is unknown. Each success logs an End line.
TEST_F(MenuFixture, QuickStatsPopupShowsItsLinesInReverseWithGroups) {
  test::ScratchLog log;
  clsResources res;
  res.LoadText(kMenus, "test");
  EXPECT_FALSE(res.AddQuickStatsToMenu("CellMenu", {"x"}));  // not attached yet
  EXPECT_EQ(log.Count("AddQuickStatsToMenu Failed: Menu.bAttached = False"), 1);
  res.LoadAllMenus();
  EXPECT_FALSE(res.AddQuickStatsToMenu("NoMenu", {"x"}));
  EXPECT_EQ(log.Count("AddQuickStatsToMenu Failed: Couldn't set Menu = Menus(NoMenu"), 1);

  // The lines are shown in reverse, so the last one, Total, is on top. Every entry gets Cancel as
  // its parameter.
  const std::vector<std::string> lines = {"Date Range = 3 days", "Min Date = 1/2/2024", "-# Dates = 2", "Total = 1,234.50"};
  ASSERT_TRUE(res.AddQuickStatsToMenu("CellMenu", lines));
  // The second call replaces the popup, so only one Quick Stats entry follows Tally.
  ASSERT_TRUE(res.AddQuickStatsToMenu("CellMenu", lines));  // again: replaces, never doubles
  EXPECT_EQ(log.Count("AddQuickStatsToMenu End"), 2);
  EXPECT_EQ(Captions(BarControls("Cell")).substr(0, 35), "&Tally|Tallyframe Quick Stats|Cu&t|");
  EXPECT_EQ(Tree(BarControls("Cell").Find("Tallyframe Quick Stats")->Controls()),
            "Total = 1,234.50 [Cancel]\n-# Dates = 2 [Cancel]\nMin Date = 1/2/2024 [Cancel]\nDate Range = 3 days [Cancel]\n");
  res.RemoveQuickStatsFromMenus();
  EXPECT_EQ(BarControls("Cell").Find("Tallyframe Quick Stats"), nullptr);
}

// QuickStats asks an installed static source for the range's lines. With no source, or when the
// source returns nothing, it returns false and adds no popup. Otherwise the popup goes into both
// the Cell and the Column menus.
TEST_F(MenuFixture, QuickStatsGoToBothContextMenusWhenTheSelectionHasValues) {
  clsResources res;
  res.LoadText(kMenus, "test");
  res.LoadAllMenus();
  host::WorkbookPtr book = app->AddWorkbook();
  host::Range range = book->ActiveSheet()->Range("A1:A3");
  EXPECT_FALSE(res.QuickStats(range));  // no statistics source installed

  // The source is static, so it is set back to null at the end and later tests start without one.
  clsResources::SetQuickStatsSource([](const host::Range& r) -> std::vector<std::string> {
    if (r.RowCount() < 3) return {};
    return {"-# = " + std::to_string(r.RowCount()), "# 0's = 0"};
  });
  // A two-row range makes this source return no lines.
  EXPECT_FALSE(res.QuickStats(book->ActiveSheet()->Range("A1:A2")));
  EXPECT_EQ(BarControls("Cell").Find("Tallyframe Quick Stats"), nullptr);
  EXPECT_TRUE(res.QuickStats(range));
  // The source gives the lines top to bottom; they show in that order.
  EXPECT_EQ(Tree(BarControls("Column").Find("Tallyframe Quick Stats")->Controls()),
            "-# = 3 [Cancel]\n# 0's = 0 [Cancel]\n");
  EXPECT_NE(BarControls("Cell").Find("Tallyframe Quick Stats"), nullptr);
  clsResources::SetQuickStatsSource(nullptr);
}

// GetMenuShortcuts gives one tab-separated line per item: number, caption, parameter, icon number
// and name. The unnamed Tag item shows its default name, "2menu", made from its number. An unknown
// menu gives an empty string.
TEST_F(MenuFixture, ShortcutsListEveryItem) {
  clsResources res;
  res.LoadText(kMenus, "test");
  EXPECT_EQ(res.GetMenuShortcuts("CellMenu"), "1\t&Tally\tpopup\t0\tcellTop\n2\tTag\tTagCells\t0\t2menu\n");
  EXPECT_EQ(res.GetMenuShortcuts("Nope"), "");
}

// GetCustomUI drops the "xxx" prefix from callback names. With true it swaps the getImage callback
// for a fixed imageMso. RibbonGetImage has images for the listed ids and returns empty for others.
TEST(RibbonCallbacks, CustomUiImagesAndToggles) {
  clsResources res;
  res.LoadText("[textblock Ribbon]\n<menu id=\"a\" getImage=\"xxxRibbonGetImage\"/>\n[/textblock]\n", "test");
  EXPECT_EQ(GetCustomUI(res, false), "<menu id=\"a\" getImage=\"RibbonGetImage\"/>\r\n");
  EXPECT_EQ(GetCustomUI(res, true), "<menu id=\"a\" imageMso=\"TentativeAcceptInvitation\"/>\r\n");
  for (const char* id : {"tfHelpGallery", "tfRowsMenu", "tfColumnsMenu", "tfCellsMenu"}) {
    EXPECT_FALSE(RibbonGetImage({id, ""}).empty()) << id;
  }
  EXPECT_EQ(RibbonGetImage({"tfStats", ""}), "");

  std::vector<std::string> dispatched;
  // The dispatcher records what RibbonPressed would run, as command line and caption joined by
  // "|".
  auto dispatch = [&](const std::string& line, const std::string& caption) { dispatched.push_back(line + "|" + caption); };
  const host::RibbonControl nav{"tfWorkbooksNavigatorCheckbox", ""};
  EXPECT_FALSE(RibbonGetPressed(nav));
  RibbonPressed(nav, true, dispatch);  // closed: opened through the dispatcher
  EXPECT_EQ(dispatched, (std::vector<std::string>{"Navigator|Workbook History/Favorites"}));

  // A loaded frmNavigator form makes the workbook navigator checkbox read as pressed. The
  // selection navigator checkbox still reads as unpressed.
  auto window = std::make_shared<Form>("frmNavigator", "Workbook Navigator");
  window->SetCommandDialog(false);
  window->Load();
  EXPECT_TRUE(RibbonGetPressed(nav));
  EXPECT_FALSE(RibbonGetPressed({"tfSelectionNavigatorCheckbox", ""}));
  RibbonPressed(nav, true, dispatch);  // already open: shown, not toggled shut
  EXPECT_EQ(dispatched.size(), 1u);
  EXPECT_TRUE(window->IsVisible());
  // Unpressing while the window is open unloads it instead of dispatching anything.
  RibbonPressed(nav, false, dispatch);
  EXPECT_FALSE(window->IsLoaded());
  // The other two checkboxes dispatch their own command lines; tfStats dispatches nothing.
  RibbonPressed({"tfSelectionNavigatorCheckbox", ""}, true, dispatch);
  RibbonPressed({"tfWorkbooksHistoryCheckbox", ""}, true, dispatch);
  RibbonPressed({"tfStats", ""}, true, dispatch);
  EXPECT_EQ(dispatched, (std::vector<std::string>{"Navigator|Workbook History/Favorites",
                                                  "SelectionNavigator|Selection Navigator",
                                                  "WorkbookHistory|Workbook History/Favorites"}));
}

}  // namespace
}  // namespace tf
