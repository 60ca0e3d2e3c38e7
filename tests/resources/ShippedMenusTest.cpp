// The menus of the shipped tally.dat and their translations in the language database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

#include "resources/MenuFixture.h"
#include "resources/clsLanguage.h"
#include "resources/Messages.h"
#include "TestPaths.h"

namespace tf {
namespace {

using test::MenuFixture;

const std::string kProgramFolder = std::string(tf::test::BinaryDir()) + "/data";

// Every command the dispatcher runs from a menu: its dialogs, direct actions and the commands
// it handles before the worksheet check.
const char* const kDispatcherCommands[] = {
    "Stats", "Stratify", "Summarize", "Aging", "Duplicates", "Top10", "Benford", "Gaps", "RandomSample",
    "TopAuditTests", "QBE", "QBF", "Merge", "Match", "ApproxColumnMatch", "Compare", "Sort", "TagCells",
    "TagRowsByColumnValue", "QBETag", "QBFTag", "MatchTag", "TagRowsByFormat", "TagEvenRows", "TagOddRows",
    "BlankRows", "BlankCells", "SelectTaggedCells", "FormatTaggedRows", "CopyTags", "MoveTags", "DeleteTags",
    "DeleteTagCols", "InvertTags", "ClearTags", "FindFirstTag", "FindNextTag", "FindPrevTag", "FindLastTag",
    "SplitSheetByGroup", "SplitSheetByDate", "ShowUnderlyingCells", "ArrangeColumns", "AddCalculatedColumns",
    "SplitColumn", "CombineColumns", "ProperCase", "UpperCase", "LowerCase", "Ltrim", "Trim", "Alltrim",
    "RemoveSpaces", "ReplaceMultipleSpaces", "RemoveNonPrintingChars", "RemoveNonAlphabetic", "RemoveNonNumeric",
    "RemoveNonAlphaNumeric", "FormulasToValues", "TextValuesToDate", "ValuesToDate", "ValuesToNumbers",
    "ValuesToText", "FillCells", "TransposeCells", "FormatSheet", "DefineFormats", "DefineCommentGroup", "Freeze",
    "ToggleGridLines", "ToggleZeroValues", "ToggleFormulas", "TogglePageBreaks", "ToggleRowColHeaders",
    "NavigateTop", "NavigateBottom", "NavigateLeftmost", "NavigateRightmost", "SelectionNavigator", "Shortcuts",
    "WorkbookHistory", "Navigator", "WorksheetIndex", "WorkbookIndex", "OpenWorkBookIndex", "FindInWorkbooks",
    "ImportFolderLists", "FileRevert", "OpenSampleWorkBook", "ImportODBC", "ImportQB", "ImportSA", "Macros",
    "Preferences", "Reset", "Help Contents", "GettingStarted", "Web", "Updates", "About"};

// Every dispatcher command must be reached by some MainMenu item. The check-box commands need at
// least one item with bCheck, and the popups are looked up by item name, not by command.
TEST_F(MenuFixture, ShippedMainMenuHoldsEveryCommandOfTheDispatcher) {
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  const clsMenu& main = res.Menus("MainMenu");
  std::set<std::string> commands;
  for (const auto& [name, item] : main.MenuItems) commands.insert(item->Command);
  for (const char* command : kDispatcherCommands) EXPECT_TRUE(commands.count(command)) << command;
  for (const char* command : {"Freeze", "ToggleGridLines", "Navigator", "WorkbookHistory"}) {
    bool check = false;
    for (const auto& [name, item] : main.MenuItems) check = check || (item->Command == command && item->bCheck);
    EXPECT_TRUE(check) << command << " is a check-box item";
  }
  for (const char* popup : {"RecentCommandsPopup", "OpenBooks", "FormatCells", "FormatRows"}) {
    ASSERT_TRUE(main.IsMenuItem(popup)) << popup;
    EXPECT_TRUE(main.Item(popup)->bPopup) << popup;
  }
  std::vector<std::string> names;
  // MenuList must give exactly these four menus in this order.
  for (const auto& [name, menu] : res.MenuList()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"MainMenu", "ShortCutToolbarMenu", "CellMenu", "ColumnMenu"}));
}

// With the Toolbar setting at 1, LoadAllMenus must attach every menu, give it both a button and a
// combo reference, and create a control for each item.
TEST_F(MenuFixture, ShippedMenusAttachWhole) {
  Set("Toolbar", "1");
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  res.LoadAllMenus();
  for (const auto& [menuName, menu] : res.MenuList()) {
    EXPECT_TRUE(menu->bAttached) << menuName;
    EXPECT_NE(menu->btnRef, nullptr) << menuName;
    EXPECT_NE(menu->cmbRef, nullptr) << menuName;
    for (const auto& [name, item] : menu->MenuItems) {
      EXPECT_NE(item->Control, nullptr) << menuName << " " << name;
    }
  }
  // &Tallyframe goes just before &Window on the worksheet menu bar, and first on the Cell and
  // Column bars.
  EXPECT_EQ(BarControls("Worksheet Menu Bar").Find("&Window")->Index(),
            BarControls("Worksheet Menu Bar").Find("&Tallyframe")->Index() + 1);
  EXPECT_EQ(BarControls("Cell").Item(1)->Caption(), "&Tallyframe");
  EXPECT_EQ(BarControls("Column").Item(1)->Caption(), "&Tallyframe");
  EXPECT_NE(Bars().Find("Tallyframe"), nullptr);
  res.UnloadAllMenus();
  // After UnloadAllMenus no control carrying the menu tag is left on any bar.
  EXPECT_TRUE(Bars().FindControls("TallyframeMenuTag").empty());
}

// Checks the Menus table both ways. Every row must name an existing menu and item and have a
// French caption, and every item in the file must have a row keyed "Menu/Name".
TEST(ShippedMenuCaptions, EveryItemHasATranslationRowMatchingTheFile) {
  test::ScratchPreferences prefs;
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((kProgramFolder + "/tally-language.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT Menu, Name, Caption, FRCaption FROM Menus", -1, &st, nullptr), SQLITE_OK);
  std::set<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    // NULL columns become empty strings before a std::string is built from them.
    auto text = [&](int i) {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return std::string(p ? p : "");
    };
    const std::string key = text(0) + "/" + text(1);
    rows.insert(key);
    const clsMenu* menu = res.FindMenu(text(0));
    ASSERT_NE(menu, nullptr) << key;
    const clsMenuItem* item = menu->Item(text(1));
    ASSERT_NE(item, nullptr) << key;
    // Items whose command is "..." skip the English caption check; only their French caption must
    // be present.
    if (item->Command != "...") {
      EXPECT_EQ(item->Caption, text(2)) << key;
    }
    EXPECT_FALSE(text(3).empty()) << key;
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  for (const auto& [menuName, menu] : res.MenuList()) {
    for (const auto& [name, item] : menu->MenuItems) EXPECT_TRUE(rows.count(menuName + "/" + name)) << menuName << "/" << name;
  }
}

// With the FR database loaded before the menus, both the item's Caption and its control's caption
// come out in French.
TEST_F(MenuFixture, FrenchMenusShowTheirTranslations) {
  ASSERT_TRUE(TheLanguage().Init(kProgramFolder + "/tally-language.db", "FR"));
  clsResources res;
  ASSERT_TRUE(res.Load(kProgramFolder + "/tally.dat", true));
  res.LoadAllMenus();
  const clsMenu& main = res.Menus("MainMenu");
  EXPECT_EQ(main.Item("Stats")->Caption, "&Statistiques descriptives...");
  EXPECT_EQ(main.Item("Stats")->Control->Caption(), "&Statistiques descriptives...");
  EXPECT_EQ(main.Item("LastCommand")->Control->Caption(), "Dernière commande : ");
  // A check item's Param joins "check", the menu name, the item number and the command with
  // commas: a Freeze item numbered 12 gives "check,MainMenu,12,Freeze".
  EXPECT_EQ(main.Item("Freeze")->Param, "check,MainMenu," + std::to_string(main.Item("Freeze")->Number) + ",Freeze");
  // Switches the shared language back to EN so that later tests see English captions.
  TheLanguage().SetLanguage("EN");
}

}  // namespace
}  // namespace tf
