// Menu sections: the item syntax, attaching to and removing from the host's command bars, and
// the clicks of the program's controls.

#include <gtest/gtest.h>

#include "addin/host/CommandBarEvents.h"
#include "resources/MenuFixture.h"
#include "resources/clsMenu.h"

namespace tf {
namespace {

using test::MenuFixture;

// The syntax file has a variable used as %cmd% and a comment line starting with ";". It also has a
// blank line, "-" and "-$$" captions, an empty caption, a combo, a check flag and a sixth field.
// The remaining lines cover a repeated name, a second top-level line, a popup anchor with blanks
// and ":more", and a toolbar line ending in a comma.
const char* const kSyntaxFile =
    "[variables main]\n"
    "cmd=Stats\n"
    "[/variables]\n"
    "[menu MainMenu]\n"
    "; the placement of the main menu comes from the preferences\n"
    "menu=Ignored Bar,Ignored\n"
    "&Tally,popup,,top\n"
    "  Sort...,Sort,,sort1\n"
    "\n"
    "  -Stats...,%cmd%,226,name=stats\n"
    "  -$$Odd,Odd\n"
    "  ,Blank\n"
    "  Combo,combo,,cmb\n"
    "  Freeze,Freeze,,,check\n"
    "  Deep,popup,,deep\n"
    "    Deeper,D,,deeper\n"
    "  Fields,A,,f5,check,extra\n"
    "  Again,B,,sort1\n"
    "Top2,T2\n"
    "[/menu]\n"
    "[menu CellMenu]\n"
    "popup= Cell , Cu&t :more\n"
    "&Cells,popup\n"
    "[/menu]\n"
    "[menu ShortCutToolbarMenu]\n"
    "toolbar=My Bar,\n"
    "&Bar,popup,,barTop\n"
    "  Go,Go,,go\n"
    "[/menu]\n";

// An item line reads "caption,param,icon,name,check", and indentation sets the level. The table
// checks what each line yields.
TEST_F(MenuFixture, ItemLinesBecomeATreeOfItems) {
  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  clsMenu& menu = res.Menus("mainmenu");
  EXPECT_EQ(menu.name, "MainMenu");
  // The comment line and the blank line yield no items, so twelve lines give twelve items.
  EXPECT_EQ(menu.Count, 12);
  EXPECT_EQ(menu.AnchorMenu, "Worksheet Menu Bar");  // the preference's default, not the line
  EXPECT_EQ(menu.AnchorSubMenu, "&Window");
  EXPECT_EQ(menu.TopLevelMenuName, "&Tally");
  // The two unindented lines are the top-level items; TopLevelItems counts from zero, so [1] is
  // Top2.
  ASSERT_EQ(menu.nTopLevelItems, 2);
  EXPECT_EQ(menu.TopLevelItems[1]->Caption, "Top2");

  struct Expected {
    int number;
    const char* name;
    const char* caption;
    const char* param;
    int level;
    const char* parent;
    bool separ;
    int face;
  };
  const Expected table[] = {
      {1, "top", "&Tally", "popup", 1, "", false, 0},
      {2, "sort1", "Sort...", "Sort", 2, "top", false, 0},
      {3, "stats", "Stats...", "Stats", 2, "top", true, 226},  // variables substituted
      {4, "4menu", "-$$Odd", "Odd", 2, "top", false, 0},        // "-$$" is no separator
      {5, "5menu", "", "Blank", 2, "top", false, 0},
      {6, "cmb", "Combo", "combo", 2, "top", false, 0},
      {7, "7menu", "Freeze", "check,MainMenu,7,Freeze", 2, "top", false, 0},
      {8, "deep", "Deep", "popup", 2, "top", false, 0},
      {9, "deeper", "Deeper", "D", 3, "deep", false, 0},
      {10, "f5", "Fields", "A", 2, "top", false, 0},  // "check,extra" is no check flag
      {11, "11menu", "Again", "B", 2, "top", false, 0},  // a repeated name gives way
      {12, "12menu", "Top2", "T2", 1, "", false, 0},
  };
  // Item(name) must return the same object as ItemAt(number). Unnamed items are found by their
  // default "<number>menu", and the check item's parameter becomes
  // "check,MainMenu,<number>,<param>".
  for (const Expected& e : table) {
    SCOPED_TRACE(e.name);
    const clsMenuItem* item = menu.ItemAt(e.number);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(menu.Item(e.name), item);
    EXPECT_EQ(item->Caption, e.caption);
    EXPECT_EQ(item->Param, e.param);
    EXPECT_EQ(item->Level, e.level);
    EXPECT_EQ(item->ParentMenuItem ? item->ParentMenuItem->name : "", e.parent);
    EXPECT_EQ(item->bSepar, e.separ);
    EXPECT_EQ(item->iFaceID, e.face);
  }
  EXPECT_TRUE(menu.Item("top")->bPopup);
  EXPECT_TRUE(menu.Item("cmb")->bCombo);
  EXPECT_TRUE(menu.Item("sort1")->bButton);
  EXPECT_TRUE(menu.ItemAt(7)->bCheck);
  EXPECT_FALSE(menu.Item("f5")->bCheck);
  // Top's nine children are items 2 to 8, 10 and 11; Deeper belongs to Deep.
  EXPECT_EQ(menu.Item("top")->nChildren, 9);
  EXPECT_EQ(menu.Item("deep")->ChildItems.front()->name, "deeper");
  // Name lookup ignores case, as Menus("mainmenu") does.
  EXPECT_TRUE(menu.IsMenuItem("SORT1"));
  EXPECT_FALSE(menu.IsMenuItem("missing"));
  // Text starts at the first item line; the anchor line, comments and variables are not kept in
  // it.
  EXPECT_EQ(menu.Text.substr(0, menu.Text.find('\n', 20)), "&Tally,popup,,top\n  Sort...,Sort,,sort1");

  // The popup anchor is split at the comma and at ":", and the blanks around each part are
  // trimmed.
  const clsMenu& cell = res.Menus("CellMenu");
  EXPECT_EQ(cell.AnchorKind, "popup");
  EXPECT_EQ(cell.AnchorMenu, "Cell");
  EXPECT_EQ(cell.AnchorSubMenu, "Cu&t");
  EXPECT_EQ(cell.AnchorPart, "more");
  EXPECT_FALSE(cell.bToolbar);
  EXPECT_EQ(cell.ItemAt(1)->name, "1menu");
  // A toolbar= line makes the menu a toolbar; the part before the comma names the bar.
  EXPECT_TRUE(res.Menus("ShortCutToolbarMenu").bToolbar);
  EXPECT_EQ(res.Menus("ShortCutToolbarMenu").AnchorMenu, "My Bar");
}

TEST_F(MenuFixture, OddLinesStillGiveOneItemEach) {
  std::string deep;
  // Line L<n> is indented n blanks, one more than the line before. Each such step adds one level,
  // so L39 ends at level 40.
  for (int level = 0; level < 40; ++level) deep += std::string(static_cast<std::size_t>(level), ' ') + "L" + std::to_string(level) + ",popup\n";
  clsResources res;
  res.LoadText("[menu CellMenu]\npopup=Cell,Cu&t\n"
               "A,a,99999999999999,5menu\n"  // the name another item would get by default
               "B,b,-3\n"
               "C,c,,5menu\n"
               "D,d\n"
               "E,e,12abc\n" + deep + "[/menu]\n",
               "test");
  clsMenu& menu = res.Menus("CellMenu");
  // Five plain lines plus forty nested ones.
  EXPECT_EQ(menu.Count, 45);
  EXPECT_EQ(menu.MenuItems.Count(), 45u);
  // A given name is kept even when it matches another item's default. Item 3 repeats "5menu", so
  // it falls back to "3menu". Item 5's default is then taken, so it becomes "5menu2".
  EXPECT_EQ(menu.ItemAt(1)->name, "5menu");
  // An icon number too large, or a negative one, gives 0; "12abc" gives 12 from its leading
  // digits.
  EXPECT_EQ(menu.ItemAt(1)->iFaceID, 0);  // no icon number that big
  EXPECT_EQ(menu.ItemAt(2)->iFaceID, 0);
  EXPECT_EQ(menu.ItemAt(3)->name, "3menu");
  EXPECT_EQ(menu.ItemAt(5)->name, "5menu2");
  EXPECT_EQ(menu.ItemAt(5)->iFaceID, 12);
  EXPECT_EQ(menu.ItemAt(45)->Level, 40);
  res.LoadAllMenus();
  // Item 21 is L15 at level 16, the deepest that gets a control; deeper items get none.
  EXPECT_NE(menu.ItemAt(6 + 15)->Control, nullptr);  // level 16 is made, level 17 is not
  EXPECT_EQ(menu.ItemAt(6 + 16)->Control, nullptr);
  EXPECT_EQ(menu.ItemAt(45)->Control, nullptr);
  res.UnloadAllMenus();
}

// The "AnchorMenu" preference is split at its comma into bar and control. DisableAccelerator
// removes "&" from the main menu's top caption and the toolbar's first item only, not from the
// cell menu or the other items.
TEST_F(MenuFixture, DisableAcceleratorStripsTheTopEntryOfTheMainMenuAndToolbarOnly) {
  Set("DisableAccelerator", "1");
  Set("AnchorMenu", "Standard,&Save");
  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  EXPECT_EQ(res.Menus("MainMenu").TopLevelMenuName, "Tally");
  EXPECT_EQ(res.Menus("MainMenu").AnchorMenu, "Standard");
  EXPECT_EQ(res.Menus("MainMenu").AnchorSubMenu, "&Save");
  EXPECT_EQ(res.Menus("ShortCutToolbarMenu").ItemAt(1)->Caption, "Bar");
  EXPECT_EQ(res.Menus("CellMenu").ItemAt(1)->Caption, "&Cells");
  EXPECT_EQ(res.Menus("MainMenu").Item("stats")->Caption, "Stats...");  // only the first item
}

TEST_F(MenuFixture, AttachBuildsTheMenusBeforeTheirAnchorsAndUnloadRemovesThem) {
  // Controls an earlier release left behind under its own tag.
  host::CommandBarControlPtr tools = BarControls("Worksheet Menu Bar").Find("&Tools");
  // A control carrying an old tag is placed under Tools; unloading must delete it too, which
  // changes the Tools captions.
  host::CommandBarControlPtr old = tools->Controls().Add(host::ControlType::Button);
  old->SetTag(std::string(clsResources::kOldMenuTags[0]));
  const std::string toolsBefore = Captions(tools->Controls());

  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  res.LoadAllMenus();
  // Tally and Top2 go in file order just before the anchor, &Window.
  EXPECT_EQ(Captions(BarControls("Worksheet Menu Bar")),
            "&File|&Edit|&View|&Insert|F&ormat|&Tools|&Data|&Tally|Top2|&Window|&Help");
  host::CommandBarControlPtr tally = BarControls("Worksheet Menu Bar").Find("Tally");
  // Combo and popup controls show no parameter, the empty caption shows as a bare blank, and
  // "-$$Odd" keeps its caption as written.
  EXPECT_EQ(Tree(tally->Controls()),
            "Sort... [Sort]\n"
            "-Stats... [Stats]\n"
            "-$$Odd [Odd]\n"
            " [Blank]\n"
            "Combo\n"
            "Freeze [check,MainMenu,7,Freeze]\n"
            "Deep\n"
            "  Deeper [D]\n"
            "Fields [A]\n"
            "Again [B]\n");
  const clsMenu& menu = res.Menus("MainMenu");
  EXPECT_TRUE(menu.bAttached);
  EXPECT_EQ(menu.Item("stats")->Control->FaceId(), 226);
  // btnRef is the control of sort1, the first button, and cmbRef is the combo's control.
  EXPECT_EQ(menu.btnRef, menu.Item("sort1")->Control);
  EXPECT_EQ(menu.cmbRef, menu.Item("cmb")->Control);
  // Every control found by kMenuTag has the tag "TallyframeMenuTag".
  for (const auto& c : Bars().FindControls(std::string(clsMenu::kMenuTag))) EXPECT_EQ(c->Tag(), "TallyframeMenuTag");
  EXPECT_EQ(Bars().FindControls("TallyframeMenuTag").size(), 15u);  // 12 items, the cell menu's 3

  // The cell menu goes first in "Cell"; the toolbar is not made while toolbars are off. Its
  // menu has no button of its own, so a hidden one serves as the event source.
  EXPECT_EQ(Captions(BarControls("Cell")).substr(0, 13), "&Cells|Cu&t|&");
  EXPECT_EQ(Tree(BarControls("Cell").Find("Cells")->Controls()), " (hidden)\n (hidden)\n");
  EXPECT_EQ(Bars().Find("My Bar"), nullptr);
  EXPECT_FALSE(res.Menus("ShortCutToolbarMenu").bAttached);

  // Unloading deletes every tagged control and restores the menu bar's own order.
  res.UnloadAllMenus();
  EXPECT_TRUE(Bars().FindControls("TallyframeMenuTag").empty());
  EXPECT_EQ(Captions(BarControls("Worksheet Menu Bar")), "&File|&Edit|&View|&Insert|F&ormat|&Tools|&Data|&Window|&Help");
  EXPECT_FALSE(old->Exists());
  EXPECT_NE(Captions(tools->Controls()), toolsBefore);
  EXPECT_FALSE(menu.bAttached);
}

// Toolbar alignment 2 docks the bar on the left. An anchor that cannot be found moves the main
// menu to the end of the menu bar.
TEST_F(MenuFixture, ToolbarsFollowTheirPreferencesAndOnlyTwoMenusWithoutExtendedMenus) {
  Set("Toolbar", "1");
  Set("ToolbarAlignment", "2");  // left
  Set("AnchorMenu", "No Such Bar,No Such Control");
  clsResources res;
  // The appended section of the same name replaces the first one, which is why the bar ends with
  // Button.
  res.LoadText(std::string(kSyntaxFile) +
                   "[menu ShortCutToolbarMenu]\ntoolbar=My Bar,\n&Bar,popup,,barTop\n  Go,Go,,go\nButton,B\n[/menu]\n",
               "test");
  res.LoadAllMenus();
  // The main menu falls back to the end of the menu bar.
  EXPECT_EQ(Captions(BarControls("Worksheet Menu Bar")).substr(0, 6), "&File|");
  EXPECT_EQ(BarControls("Worksheet Menu Bar").Item(BarControls("Worksheet Menu Bar").Count())->Caption(), "Top2");
  host::CommandBarPtr bar = Bars().Find("My Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Position(), host::BarPosition::Left);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(Captions(bar->Controls()), "&Bar|Button");
  res.UnloadAllMenus();
  EXPECT_EQ(Bars().Find("My Bar"), nullptr);

  // With ExtendedMenus off, only the main menu and the cell menu attach.
  Set("ExtendedMenus", "0");
  clsResources two;
  two.LoadText(kSyntaxFile, "test");
  two.LoadAllMenus();
  EXPECT_TRUE(two.Menus("MainMenu").bAttached);
  EXPECT_TRUE(two.Menus("CellMenu").bAttached);
  EXPECT_FALSE(two.Menus("ShortCutToolbarMenu").bAttached);  // the third menu is not attached
  EXPECT_EQ(Bars().Find("My Bar"), nullptr);
}

// Attaching an attached menu again deletes its controls first, so the tagged count and the bar
// order stay the same.
TEST_F(MenuFixture, ReloadingAMenuReplacesItsControls) {
  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  res.LoadAllMenus();
  const std::size_t n = Bars().FindControls("TallyframeMenuTag").size();
  res.Menus("MainMenu").Attach(*app, res.MenuCommandHistory());
  EXPECT_EQ(Bars().FindControls("TallyframeMenuTag").size(), n);
  EXPECT_EQ(Captions(BarControls("Worksheet Menu Bar")),
            "&File|&Edit|&View|&Insert|F&ormat|&Tools|&Data|&Tally|Top2|&Window|&Help");
}

// The listener records each click as "parameter | caption" and each combo change as "change
// caption".
struct Clicks : host::CommandBarEvents {
  std::vector<std::string> seen;
  void Click(host::CommandBarControl& c, bool&) override { seen.push_back(c.Parameter() + " | " + c.Caption()); }
  void Change(host::CommandBarControl& c) override { seen.push_back("change " + c.Caption()); }
};

// HookMenuEvents subscribes the listener to the main menu's btnRef and cmbRef and sets them in
// gState. Clicks on the program's buttons and combo at any depth then reach it; the host's own
// control does not.
TEST_F(MenuFixture, EveryButtonOfTheProgramReachesTheListenerOfTheMainMenusEventSources) {
  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  res.LoadAllMenus();
  clsMenu& menu = res.Menus("MainMenu");
  Clicks clicks;
  ASSERT_TRUE(res.HookMenuEvents(clicks));
  EXPECT_EQ(gState().btnRef, menu.btnRef.get());
  EXPECT_EQ(gState().cmbRef, menu.cmbRef.get());
  menu.Item("deeper")->Control->Execute();
  menu.ItemAt(7)->Control->Execute();
  menu.Item("cmb")->Control->Execute();
  BarControls("Cell").Find("Cu&t")->Execute();  // the host's own control is not the program's
  EXPECT_EQ(clicks.seen,
            (std::vector<std::string>{"D | Deeper", "check,MainMenu,7,Freeze | Freeze", "change Combo"}));

  // Rebuilt menus keep the listener: clicks are not lost after a reset.
  res.UnloadAllMenus();
  // Unloading clears gState's btnRef. The reload makes new controls, and the listener still hears
  // a click on them.
  EXPECT_EQ(gState().btnRef, nullptr);
  res.LoadAllMenus();
  res.Menus("MainMenu").Item("sort1")->Control->Execute();
  EXPECT_EQ(clicks.seen.back(), "Sort | Sort...");
  // The listener is a local object, so it is unsubscribed before it goes out of scope.
  menu.btnRef->Unsubscribe(&clicks);
  menu.cmbRef->Unsubscribe(&clicks);
  clsResources none;
  EXPECT_FALSE(none.HookMenuEvents(clicks));  // no main menu attached
}

// Check toggles bChecked and sets the icon to 1087 when checked and 0 when not. On an item without
// the check flag it changes neither, so the icon stays 226.
TEST_F(MenuFixture, CheckShowsTheMarkByTheIcon) {
  clsResources res;
  res.LoadText(kSyntaxFile, "test");
  res.LoadAllMenus();
  clsMenuItem& freeze = *res.Menus("MainMenu").ItemAt(7);
  EXPECT_EQ(freeze.Control->FaceId(), 0);
  freeze.Check();
  EXPECT_TRUE(freeze.bChecked);
  EXPECT_EQ(freeze.Control->FaceId(), 1087);
  freeze.Check();
  EXPECT_EQ(freeze.Control->FaceId(), 0);
  clsMenuItem& plain = *res.Menus("MainMenu").Item("stats");
  plain.Check();  // not a check-box item
  EXPECT_FALSE(plain.bChecked);
  EXPECT_EQ(plain.Control->FaceId(), 226);
}

// UpdateCheckboxMenus sets check items from the active window and sheet: gridlines, zero values
// and page breaks. With no workbook open, every item is unchecked.
TEST_F(MenuFixture, CheckMarksFollowTheActiveWindow) {
  clsResources res;
  res.LoadText(
      "[menu MainMenu]\nmenu=x,y\n&T,popup\n  Freeze,Freeze,,fz,check\n  Grid,ToggleGridLines,,gl,check\n"
      "  Zero,ToggleZeroValues,,zv,check\n  Breaks,TogglePageBreaks,,pb,check\n  Nav,Navigator,,nav,check\n[/menu]\n",
      "test");
  res.LoadAllMenus();
  res.UpdateCheckboxMenus();  // no workbook: nothing is checked
  clsMenu& m = res.Menus("MainMenu");
  for (const char* name : {"fz", "gl", "zv", "pb", "nav"}) EXPECT_FALSE(m.Item(name)->bChecked) << name;

  host::WorkbookPtr book = app->AddWorkbook();
  host::WindowPtr window = app->ActiveWindow();
  window->SetDisplayGridlines(true);
  window->SetDisplayZeros(false);
  book->ActiveSheet()->SetDisplayPageBreaks(true);
  // Hidden zeros leave "zv" unchecked; gridlines and page breaks are on, so "gl" and "pb" are
  // checked.
  res.UpdateCheckboxMenus();
  EXPECT_TRUE(m.Item("gl")->bChecked);
  EXPECT_EQ(m.Item("gl")->Control->FaceId(), 1087);
  EXPECT_FALSE(m.Item("zv")->bChecked);
  EXPECT_TRUE(m.Item("pb")->bChecked);
  window->SetDisplayGridlines(false);
  res.UpdateCheckboxMenus();
  EXPECT_FALSE(m.Item("gl")->bChecked);
  EXPECT_EQ(m.Item("gl")->Control->FaceId(), 0);
}

}  // namespace
}  // namespace tf
