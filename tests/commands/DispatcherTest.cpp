/*
 * Tests the command dispatcher from the command line to its effects. It covers splitting a command
 * line, naming help pages, the ribbon id table, and DispatchCommand under each of its guards: edit
 * mode, no workbook, an open dialog, and unknown or unregistered commands. Most tests use the
 * CommandTest fixture, fill a sales sheet and dispatch a command line with a caption. They then
 * check the DispatchOutcome's step, ok flag and form, the shared gState() fields (help topic,
 * bNoDialogOpen, resources), and the messages and opened links that ui records. Tests that swap
 * the application or unregister a form put it back before they end, so later tests see the
 * fixture's setup.
 */
#include <gtest/gtest.h>

#include "CommandFixture.h"
#include "addin/FormFactory.h"
#include "commands/CommandLine.h"
#include "commands/ProgramStart.h"
#include "commands/RibbonCommands.h"
#include "addin/host/CommandBarControl.h"
#include "addin/host/CommandBars.h"
#include "commands/CommandBarDispatcher.h"
#include "resources/clsMenu.h"
#include "resources/clsMenuCommandHistory.h"
#include "resources/clsMenuItem.h"
#include "TestPaths.h"
#include "transform/frmArrangeColumns.h"

namespace tf {
namespace {

using test::CommandTest;
using Step = DispatchOutcome::Step;

// A line splits at commas into at most eight fields, and the eighth field keeps the rest of the
// line unsplit. So "a,...,h,i" ends in "h,i", and "h,i,,j" keeps its empty part. An empty line
// gives one empty field, not none.
TEST(CommandLine, SplitsIntoAtMostEightFields) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"Stats", {"Stats"}},
      {"", {""}},
      {"FormatRows,Bold", {"FormatRows", "Bold"}},
      {"a,,b", {"a", "", "b"}},
      {"a,b,c,d,e,f,g,h", {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"a,b,c,d,e,f,g,h,i", {"a", "b", "c", "d", "e", "f", "g", "h,i"}},
      {"a,b,c,d,e,f,g,h,i,,j", {"a", "b", "c", "d", "e", "f", "g", "h,i,,j"}},
  };
  // The input line is streamed into the failure message so that a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.fields) << c.line;
}

// The page name is the caption in lower case with blanks, slashes, ampersands and dots dropped,
// plus ".html". Hyphens stay. For example, "Search & Replace v1.2" becomes
// "searchreplacev12.html".
TEST(CommandLine, HelpTopicDropsPunctuationAndBlanks) {
  EXPECT_EQ(HelpTopicFor("Top/Bottom Items"), "topbottomitems.html");
  EXPECT_EQ(HelpTopicFor("Group Summary"), "groupsummary.html");
  // Both blanks of a double space vanish, so no stray character is left between the words.
  EXPECT_EQ(HelpTopicFor("File  Folder Listings"), "filefolderlistings.html");
  EXPECT_EQ(HelpTopicFor("Remove Non-Printing Characters"), "removenon-printingcharacters.html");
  EXPECT_EQ(HelpTopicFor("Search & Replace v1.2"), "searchreplacev12.html");
}

// The table holds 78 entries. A lookup by an unknown id returns nullptr rather than a default
// entry.
TEST(RibbonCommands, TableMapsIdsAndWorkbookMenuTags) {
  EXPECT_EQ(RibbonCommands().size(), 78u);
  const RibbonCommand* stats = FindRibbonCommand("tfStats");
  ASSERT_NE(stats, nullptr);
  EXPECT_STREQ(stats->commandLine, "Stats");
  EXPECT_STREQ(stats->helpCaption, "Descriptive Statistics");
  // The table keeps the double space of this caption; only HelpTopicFor removes it.
  EXPECT_STREQ(FindRibbonCommand("tfWorkbooksImportFolderLists")->helpCaption, "File  Folder Listings");
  // An empty help caption is allowed, and dispatching with it leaves the current help topic as it
  // was.
  EXPECT_STREQ(FindRibbonCommand("tfFormatTaggedRows")->helpCaption, "");
  EXPECT_EQ(FindRibbonCommand("tfNoSuchThing"), nullptr);

  std::string bookName, sheetName;
  // The book name runs up to the first " s=" and the sheet name is everything after it. So
  // "b=Sales 2024.xlsx s=Q1 s=x" gives the book "Sales 2024.xlsx" and the sheet "Q1 s=x".
  EXPECT_TRUE(ParseWorkbooksMenuTag("tfWorkbooks12", "b=Sales 2024.xlsx s=Q1 s=x", bookName, sheetName));
  EXPECT_EQ(bookName, "Sales 2024.xlsx");
  EXPECT_EQ(sheetName, "Q1 s=x");
  // This tag is refused because it has no book part in front of the sheet marker.
  EXPECT_FALSE(ParseWorkbooksMenuTag("tfWorkbooks12", " s=Q1", bookName, sheetName));  // " s=" at position 1
  // An id that is not an entry of the workbooks menu is refused, even when its tag is well formed.
  EXPECT_FALSE(ParseWorkbooksMenuTag("tfStats", "b=Book s=Sheet", bookName, sheetName));
}

// A non-empty caption sets sHelpTopic through HelpTopicFor. An empty caption keeps the previous
// topic rather than clearing it.
TEST_F(CommandTest, HelpCaptionSetsTheHelpTopicAndAnEmptyOneLeavesIt) {
  FillSales();
  Dispatch("ToggleGridLines", "Top/Bottom Items");
  EXPECT_EQ(gState().sHelpTopic, "topbottomitems.html");
  Dispatch("ToggleGridLines", "");
  EXPECT_EQ(gState().sHelpTopic, "topbottomitems.html");
}

// A "check,<menu>,<index>,<command>" parameter first flips the item's bChecked and then runs the
// named command. So the first dispatch turns freeze panes on and the second turns them off.
TEST_F(CommandTest, CheckLineTogglesTheMenuItemThenRunsItsCommand) {
  FillSales();
  sheet->Range("B3").Select();
  clsMenuItem* item = resources->Menus("MainMenu").ItemAt(3);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->Param, "check,MainMenu,3,Freeze");

  // The click on the host's control reaches the dispatcher through the program's listener,
  // subscribed through another button of the same tag.
  host::CommandBarControlPtr sortButton, freeze;
  // FindControls returns every control carrying the program's tag. The loop keeps the Sort button
  // and the control whose parameter equals the item's check line.
  for (const auto& c : app->CommandBars().FindControls("TallyframeMenuTag")) {
    if (c->Parameter() == "Sort") sortButton = c;
    if (c->Parameter() == item->Param) freeze = c;
  }
  ASSERT_TRUE(sortButton && freeze);
  CommandBarDispatcher listener;
  sortButton->Subscribe(&listener);
  freeze->Execute();
  EXPECT_TRUE(item->bChecked);
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  // The help topic follows from the control's caption, not from the bare command "Freeze".
  EXPECT_EQ(gState().sHelpTopic, "freezepanes.html");

  // The outcome's command is the last field of the check line, taken after the toggle prefix.
  const DispatchOutcome again = DispatchCommand("check,MainMenu,3,Freeze", "Freeze Panes");
  EXPECT_EQ(again.command, "Freeze");
  EXPECT_EQ(again.step, Step::DirectAction);
  EXPECT_FALSE(item->bChecked);
  EXPECT_FALSE(app->ActiveWindow()->FreezePanes());
  // The listener is unsubscribed before it goes out of scope, so the button is left holding no
  // pointer to a destroyed object.
  sortButton->Unsubscribe(&listener);
}

// UnloadAllMenus removes the host controls and BuildMenus makes them again from the loaded
// resources. Executing the rebuilt Sort button then opens frmSort through the dispatcher.
TEST_F(CommandTest, BuiltMenusDispatchTheirButtons) {
  FillSales();
  resources->UnloadAllMenus();
  ASSERT_TRUE(BuildMenus());
  for (const auto& c : app->CommandBars().FindControls("TallyframeMenuTag")) {
    if (c->Parameter() == "Sort") c->Execute();
  }
  std::shared_ptr<Form> sort = Form::FindLoaded("frmSort");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(gState().sHelpTopic, "sort.html");  // the caption "Sort..." names the help page
  // Captions(1) is the newest entry of the command history.
  EXPECT_EQ(resources->MenuCommandHistory().Captions(1), "Sort...");
}

// The history records only commands that appear in the table from "Navigator" onwards and that
// come with a non-empty caption. Captions(1) is the newest entry and Params(2) is the one before
// it.
TEST_F(CommandTest, CommandsFromNavigatorOnAreRecordedInTheRecentCommands) {
  FillSales();
  clsMenuCommandHistory& history = resources->MenuCommandHistory();
  history.Clear();
  Dispatch("ToggleGridLines", "Grid Lines");
  EXPECT_EQ(history.Captions(1), "Grid Lines");
  Dispatch("About", "About Tallyframe");  // above "Navigator" in the table: not recorded
  Dispatch("Preferences", "Options");
  // Preferences left its dialog open. Unloading it here keeps the next dispatch from being refused
  // as DialogOpen.
  Form::UnloadAll();
  EXPECT_EQ(history.Captions(1), "Grid Lines");
  Dispatch("Cancel", "Cancel");  // from "Navigator" on: recorded
  EXPECT_EQ(history.Captions(1), "Cancel");
  // The earlier entry moves down to position 2 and keeps its command line as its parameter.
  EXPECT_EQ(history.Params(2), "ToggleGridLines");
  Dispatch("ToggleZeroValues", "");  // without a caption nothing is recorded
  // Only Grid Lines and Cancel were recorded.
  EXPECT_EQ(history.n(), 2);
}

// With the only workbook closed, a command bound to a sheet stops at Step::NoWorksheet and shows
// one message. Imports and web links still run.
TEST_F(CommandTest, WithNoWorkbookOpenOnlyCommandsThatNeedNoSheetRun) {
  ASSERT_TRUE(book->Close(false));
  const DispatchOutcome summarize = DispatchCommand("Summarize", "Group Summary");
  EXPECT_EQ(summarize.step, Step::NoWorksheet);
  EXPECT_EQ(Messages(), std::vector<std::string>{"There are no worksheets open"});

  ui.ClearRecord();
  const DispatchOutcome import = DispatchCommand("ImportODBC", "ODBC Table(s)");
  EXPECT_EQ(import.step, Step::Import);
  for (const std::string& m : Messages()) EXPECT_NE(m, "There are no worksheets open");
  // The import opens a dialog. Unloading it clears the dialog-open block before the next dispatch.
  if (import.form) import.form->Unload();  // the import dialog opened: close it as the user would

  ui.ClearRecord();
  // The web command opens its link through ui without needing a sheet and shows no message.
  EXPECT_TRUE(DispatchCommand("Web", "Tallyframe On The Web").ok);
  EXPECT_EQ(ui.Opened(), std::vector<std::string>{"https://tallyframe.example/?ref=addin"});
  EXPECT_TRUE(Messages().empty());
}

// A loaded command dialog sets bNoDialogOpen to false. While it is loaded, even hidden, any
// further command returns Step::DialogOpen with ok false and only shows the dialog again.
TEST_F(CommandTest, WhileADialogIsOpenCommandsOnlyBringItForward) {
  FillSales();
  const DispatchOutcome sort = DispatchCommand("Sort", "Sort To New Sheet");
  ASSERT_EQ(sort.step, Step::Dialog);
  ASSERT_TRUE(sort.form && sort.form->IsLoaded());
  EXPECT_FALSE(gState().bNoDialogOpen);
  sort.form->Hide();

  const DispatchOutcome tag = DispatchCommand("TagCells", "Tag Selected Rows");
  EXPECT_EQ(tag.step, Step::DialogOpen);
  EXPECT_FALSE(tag.ok);
  // The refused command makes the hidden dialog visible again.
  EXPECT_TRUE(sort.form->IsVisible());
  // The used area still ends at column 3, which shows that TagCells never ran.
  EXPECT_EQ(sheet->UsedArea().col2, 3);  // no tag column appeared
  sort.form->Unload();
  // Unloading the dialog lifts the block, so the same command then runs as DirectAction.
  EXPECT_TRUE(gState().bNoDialogOpen);
  EXPECT_EQ(DispatchCommand("TagCells", "Tag Selected Rows").step, Step::DirectAction);
}

// A host in cell edit mode: the engine's application with IsEditing answering true.
class EditingApplication : public host::Application {
 public:
  // Holds a reference, so the wrapped application must outlive this object. Every member forwards
  // to it except IsEditing.
  explicit EditingApplication(host::Application& inner) : in_(inner) {}
  std::string Name() const override { return in_.Name(); }
  std::string Version() const override { return in_.Version(); }
  host::WorkbookPtr ActiveWorkbook() const override { return in_.ActiveWorkbook(); }
  host::WorksheetPtr ActiveSheet() const override { return in_.ActiveSheet(); }
  host::WindowPtr ActiveWindow() const override { return in_.ActiveWindow(); }
  host::Range Selection() const override { return in_.Selection(); }
  host::Range ActiveCell() const override { return in_.ActiveCell(); }
  std::int32_t WorkbookCount() const override { return in_.WorkbookCount(); }
  host::WorkbookPtr WorkbookAt(std::int32_t i) const override { return in_.WorkbookAt(i); }
  host::WorkbookPtr FindWorkbook(const std::string& n) const override { return in_.FindWorkbook(n); }
  host::WorkbookPtr OpenWorkbook(const std::string& p) override { return in_.OpenWorkbook(p); }
  host::WorkbookPtr AddWorkbook() override { return in_.AddWorkbook(); }
  bool ScreenUpdating() const override { return in_.ScreenUpdating(); }
  void SetScreenUpdating(bool on) override { in_.SetScreenUpdating(on); }
  bool DisplayAlerts() const override { return in_.DisplayAlerts(); }
  void SetDisplayAlerts(bool on) override { in_.SetDisplayAlerts(on); }
  bool EnableEvents() const override { return in_.EnableEvents(); }
  void SetEnableEvents(bool on) override { in_.SetEnableEvents(on); }
  Variant StatusBar() const override { return in_.StatusBar(); }
  void SetStatusBar(const Variant& t) override { in_.SetStatusBar(t); }
  host::Calculation CalculationMode() const override { return in_.CalculationMode(); }
  void SetCalculationMode(host::Calculation m) override { in_.SetCalculationMode(m); }
  void Calculate() override { in_.Calculate(); }
  // This is the one member that differs from the wrapped application. Answering true puts every
  // dispatch into the edit-mode refusal.
  bool IsEditing() const override { return true; }
  void Goto(const host::Range& r, bool s) override { in_.Goto(r, s); }
  void Goto(const std::string& r, bool s) override { in_.Goto(r, s); }
  Variant Run(const std::string& p, const std::vector<Variant>& a) override { return in_.Run(p, a); }
  host::Range CopiedRange() const override { return in_.CopiedRange(); }
  void SetCopiedRange(const host::Range& r) override { in_.SetCopiedRange(r); }
  host::CommandBars& CommandBars() override { return in_.CommandBars(); }
  void Subscribe(host::ApplicationEvents* l) override { in_.Subscribe(l); }
  void Unsubscribe(host::ApplicationEvents* l) override { in_.Unsubscribe(l); }

 private:
  // Not owned; the fixture's application stays alive throughout.
  host::Application& in_;
};

// Edit mode is checked before the kind of line is looked at. Plain commands, the web link and
// sheet references all stop at Step::EditMode with the same message, and none of them opens a link
// or adds a column.
TEST_F(CommandTest, WhileACellIsEditedEveryCommandIsRefused) {
  FillSales();
  EditingApplication editing(*app);
  // gState() now points at an object on the stack. It is set back to the fixture's application at
  // the end of the test, before editing is destroyed.
  gState().application = &editing;
  for (const char* line : {"Cancel", "Stats", "TagCells", "Web", "@Book1!Sales"}) {
    ui.ClearRecord();
    EXPECT_EQ(DispatchCommand(line, "").step, Step::EditMode) << line;
    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Tallyframe is not available while Excel is in 'Edit Mode'. Please finish editing your cell first."})
        << line;
  }
  EXPECT_TRUE(ui.Opened().empty());
  EXPECT_EQ(sheet->UsedArea().col2, 3);
  gState().application = app.get();
}

// A leading "!" opens a document through the shell after %variable% substitution. A leading "@"
// names book!sheet with an optional ":row". It activates that sheet, selects column A of the row
// and makes the sheet the resources' current one.
TEST_F(CommandTest, DocumentsOpenWithTheShellAndSheetReferencesGoToTheRow) {
  FillSales();
  host::WorksheetPtr other = book->AddWorksheet(nullptr, sheet);
  other->SetName("Other");
  sheet->Activate();

  EXPECT_TRUE(DispatchCommand("!%homeurl%/guide.pdf", "").ok);
  // %homeurl% is replaced from the loaded resources before the shell opens the link.
  EXPECT_EQ(ui.Opened().back(), "https://tallyframe.example/guide.pdf");

  // "@<book>!Other:5" goes to the sheet Other and selects A5.
  const DispatchOutcome go = DispatchCommand("@" + book->Name() + "!Other:5", "");
  EXPECT_EQ(go.step, Step::SheetReference);
  EXPECT_TRUE(go.ok);
  EXPECT_EQ(app->ActiveSheet()->Name(), "Other");
  EXPECT_EQ(Selection(), "A5");
  EXPECT_EQ(resources->CurrentSheet(), other);

  // A missing sheet fails and leaves the active sheet unchanged.
  EXPECT_FALSE(DispatchCommand("@" + book->Name() + "!Missing", "").ok);
  EXPECT_EQ(app->ActiveSheet()->Name(), "Other");

  // The dynamic workbooks menu of the ribbon names the sheet in its tag.
  RibbonHandler("tfWorkbooks2", "b=" + book->Name() + " s=Sales");
  // The workbooks menu tag names Sales, so Sales becomes active again.
  EXPECT_EQ(app->ActiveSheet()->Name(), "Sales");
}

// Before dispatch, the selection is cut to the used range A1:C6. "B2:Z500" becomes "B2:C6", and a
// whole column A becomes A1:A6 while keeping the second area. TagCells keeps the selection as it
// was.
TEST_F(CommandTest, SelectionIsTrimmedToTheUsedRangeExceptForFillAndTagCells) {
  FillSales();
  sheet->Range("B2:Z500").Select();
  Dispatch("ToggleGridLines", "");
  EXPECT_EQ(Selection(), "B2:C6");
  sheet->Range("A:A,C4:F9").Select();
  Dispatch("ToggleGridLines", "");
  EXPECT_EQ(Selection(), "A1:A6,C4:C6");
  sheet->Range("B2:Z500").Select();
  Dispatch("TagCells", "");
  EXPECT_EQ(Selection(), "B2:Z500");
}

// A ribbon id dispatches its entry's command line, and the entry's help caption sets the topic. An
// unknown id does nothing: no form, no message.
TEST_F(CommandTest, RibbonIdsDispatchTheirCommandLine) {
  FillSales();
  RibbonHandler("tfSortToNewSheet");
  std::shared_ptr<Form> sort = Form::FindLoaded("frmSort");
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(gState().sHelpTopic, "sorttonewsheet.html");
  sort->Unload();
  RibbonHandler("tfNoSuchControl");  // nothing
  EXPECT_TRUE(Form::LoadedForms().empty());
  EXPECT_TRUE(Messages().empty());
}

// A name outside the command set returns Step::None silently. A known command whose form is not
// registered fails, and the message names its caption.
TEST_F(CommandTest, UnknownNamesDoNothingAndUnbuiltDialogsSaySo) {
  FillSales();
  EXPECT_EQ(DispatchCommand("NoSuchCommand", "").step, Step::None);
  EXPECT_TRUE(Messages().empty());
  // A command this build leaves out, as a host without the command would.
  UnregisterForm("ArrangeColumns");
  const bool ok = DispatchCommand("ArrangeColumns", "Arrange Columns").ok;
  // The form is registered again before the checks, so a failing check cannot leave it missing for
  // the tests that follow.
  RegisterForm("ArrangeColumns", MakeForm<frmArrangeColumns>);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Arrange Columns is not available in this version of Tallyframe."});
}

// A dialog whose Initialize shows a message and returns false, like one that finds nothing to work
// on.
class RefusingForm : public Form {
 public:
  RefusingForm() : Form("frmRefuses", "Refuses") {}
  bool Initialize() override {
    CurrentUi().MsgBox("The active sheet has no numeric columns");
    return false;
  }
};

// When Initialize returns false, the dispatcher unloads the form, returns no form and clears the
// dialog-open block. Without that, every later command would be refused as DialogOpen.
TEST_F(CommandTest, ADialogThatCannotRunIsUnloadedAndFreesTheDispatcher) {
  FillSales();
  RegisterForm("Refuses", MakeForm<RefusingForm>);
  const DispatchOutcome out = DispatchCommand("Refuses", "");
  // Unregistered right after the dispatch, so the registered form set is as before for other
  // tests.
  UnregisterForm("Refuses");
  EXPECT_EQ(out.step, Step::Dialog);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.form, nullptr);
  EXPECT_TRUE(Form::LoadedForms().empty());
  EXPECT_TRUE(gState().bNoDialogOpen);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The active sheet has no numeric columns"});
}

// The button click and combo change handlers each wrap the dispatch in Begin and End log lines
// that carry the command line and caption. The trace depth is back at 0 afterwards. Each call
// toggles grid lines, so the second call turns them back on.
TEST_F(CommandTest, ButtonAndComboEventsLogAndDispatch) {
  FillSales();
  test::ScratchLog log;
  bool cancel = true;
  p_mctlBtnEvents_Click("ToggleGridLines", "Grid Lines", cancel);
  EXPECT_FALSE(app->ActiveWindow()->DisplayGridlines());
  EXPECT_EQ(log.Count("Begin: Dispatch ToggleGridLines,Grid Lines"), 1);
  EXPECT_EQ(log.Count("End: Dispatch ToggleGridLines,Grid Lines"), 1);
  EXPECT_EQ(TraceLog::Instance().Depth(), 0);
  p_mctlCmbEvents_Change("ToggleGridLines", "Grid Lines");
  EXPECT_TRUE(app->ActiveWindow()->DisplayGridlines());
  EXPECT_EQ(log.Count("Begin: ComboChange(ToggleGridLines,Grid Lines)"), 1);
  EXPECT_EQ(log.Count("End: ComboChange(ToggleGridLines,Grid Lines)"), 1);
  // The ribbon handler logs its control id.
  RibbonHandler("tfFormatSheet");
  EXPECT_EQ(log.Count("Begin: RibbonHandler tfFormatSheet"), 1);
}

}  // namespace
}  // namespace tf

namespace tf::test {
namespace {

// The program's own menus, built as a front end builds them, react to the user's right-click:
// a column selection gets its quick statistics in the cell menu.
TEST_F(CommandTest, ARightClickOnAColumnSelectionShowsQuickStatsInTheBuiltMenus) {
  FillSales();
  resources->UnloadAllMenus();
  // A fresh resource object loaded from the shipped data file replaces the fixture's, so the built
  // menus are the shipped ones.
  auto shipped = std::make_shared<clsResources>();
  ASSERT_TRUE(shipped->Load(std::string(tf::test::SourceDir()) + "/data/tally.dat", false));
  gState().resources = shipped;
  ASSERT_TRUE(BuildMenus());

  sheet->Range("C2:C6").Select();
  // Row 3, column 3 is C3, which is inside C2:C6. The selection stays, and the built menus add the
  // quick statistics popup to the host's "Cell" bar.
  app->RightClick(sheet, 3, 3);
  EXPECT_EQ(Selection(), "C2:C6");  // the click inside the selection keeps it
  host::CommandBarPtr cell = app->CommandBars().Item("Cell");
  ASSERT_NE(cell, nullptr);
  host::CommandBarControlPtr popup = cell->Controls().Find("Tallyframe Quick Stats");
  ASSERT_NE(popup, nullptr);

  // Row 2, column 1 is A2, which is outside the selection. The click selects that one cell, and
  // the popup is taken out again.
  app->RightClick(sheet, 2, 1);  // outside: selects the cell; no statistics for one cell
  EXPECT_EQ(Selection(), "A2");
  EXPECT_EQ(cell->Controls().Find("Tallyframe Quick Stats"), nullptr);
  // Removes the shipped menus so that the host's command bars do not keep their controls.
  shipped->UnloadAllMenus();
}

}  // namespace
}  // namespace tf::test
