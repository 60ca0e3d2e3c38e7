// The add-in object as a host drives it: creation, connection (one instance), templates, tool
// windows, shutdown and disconnection with their log lines; the white label and language
// choice of the resource file; the double-click header sort, tags and templates reload.

#include "commands/AddIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "addin/Form.h"
#include "addin/MenuEvents.h"
#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "commands/Dispatcher.h"
#include "commands/ProgramStart.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/io/FileLayer.h"
#include "resources/RibbonCallbacks.h"
#include "resources/clsResources.h"
#include "table/FormatTemplates.h"
#include "table/TableSettings.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

constexpr const char* kResources =
    "[variables main]\n"
    "homeurl=https://tallyframe.example\n"
    "[/variables]\n"
    "[textblock Ribbon]\n"
    "<button id=\"tfStats\" getImage=\"xxxRibbonGetImage\"/>\n"
    "[/textblock]\n"
    "[menu MainMenu]\n"
    "menu=Worksheet Menu Bar,&Window\n"
    "&Tally,popup,,top\n"
    "  Sort...,Sort,,sort1\n"
    "  Format Cells,popup,,FormatCells\n"
    "[/menu]\n"
    "[menu CellMenu]\n"
    "popup=Cell,Cu&t\n"
    "&Tallyframe,popup,,CellTallyframe\n"
    "  &Tag Selected Rows,TagCells,,TagCells\n"
    "[/menu]\n";

class AddInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gState();
    ForgetTagMark();
    program_ = prefs.Folder() / "program";
    fs::create_directories(program_);
    test::WriteFile(program_ + "/tally.dat", kResources);
    const std::string db = std::string(test::BinaryDir()) + "/data/tally-language.db";
    if (fs::exists(db)) fs::copy_file(db, program_ + "/tally-language.db");
    fs::copy_file(std::string(test::SourceDir()) + "/data/tallyTemplates.xlsx", program_ + "/tallyTemplates.xlsx");
    FormatTemplates::CellFormats().Clear();

    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
  }
  void TearDown() override {
    addIn.reset();
    Form::UnloadAll();
    SetMenuEvents(nullptr);
    FormatTemplates::CellFormats().Clear();
    gState() = saved_;
    ForgetTagMark();
  }

  // Creates and connects the add-in, with the log on.
  bool Connect(int mode = AddIn::ext_cm_Startup) {
    modPerUser::SaveUserSetting("Settings", "Logging", "1");
    addIn = std::make_unique<AddIn>();
    return addIn->IDTExtensibility2_OnConnection(app.get(), mode, "Tallyframe.AddIn");
  }
  std::string Log() const { return test::ReadFile(gState().sLogFile); }
  std::size_t MenuControls() const { return app->CommandBars().FindControls("TallyframeMenuTag").size(); }

  void Fill(const std::vector<std::vector<Variant>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        sheet->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)),
                        rows[r][c]);
      }
    }
  }
  std::vector<std::string> Column(std::int32_t col, std::int32_t last) const {
    std::vector<std::string> out;
    for (std::int32_t r = 2; r <= last; ++r) out.push_back(sheet->GetText(r, col));
    return out;
  }

  test::ScratchPreferences prefs;
  test::EnvVar home{"TALLYFRAME_HOME", prefs.Folder() / "program"};
  test::EnvVar data{"TALLYFRAME_DATA", prefs.Folder() / "data"};
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  embedded::io::FileLayer fileLayer;
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
  std::unique_ptr<AddIn> addIn;
  std::string program_;

 private:
  ProgramState saved_;
};

TEST_F(AddInTest, OneInstanceConnectsAndASecondIsRefusedWithoutMenus) {
  ASSERT_TRUE(Connect());
  EXPECT_EQ(gState().nInstances, 1);
  EXPECT_EQ(gState().application, app.get());
  const std::size_t menus = MenuControls();
  EXPECT_GT(menus, 0u);

  AddIn second;
  EXPECT_FALSE(second.IDTExtensibility2_OnConnection(app.get(), AddIn::ext_cm_AfterStartup, "again"));
  EXPECT_EQ(gState().nInstances, 1);
  EXPECT_EQ(MenuControls(), menus);
  const std::string log = Log();
  EXPECT_NE(log.find("Begin: AddinInstance_Initialize"), std::string::npos);
  EXPECT_NE(log.find("Begin: IDTExtensibility2_OnConnection(ConnectMode=ext_cm_Startup,AddInInst=Tallyframe.AddIn)"),
            std::string::npos);
  EXPECT_NE(log.find("End: IDTExtensibility2_OnConnection(Finished)"), std::string::npos);
  EXPECT_NE(log.find("ConnectMode=ext_cm_AfterStartup,AddInInst=again)"), std::string::npos);
  EXPECT_NE(log.find("End: IDTExtensibility2_OnConnection(Too many instances)"), std::string::npos);
  EXPECT_EQ(modPerUser::Installed(), "1");

  // The user removes the add-in: the menus go, and the place is free for a new connection.
  addIn->IDTExtensibility2_OnDisconnection(AddIn::ext_dm_UserClosed);
  EXPECT_EQ(MenuControls(), 0u);
  EXPECT_EQ(gState().nInstances, 0);
  EXPECT_NE(Log().find("User Removed Addin. Menus unloaded."), std::string::npos);
  EXPECT_TRUE(second.IDTExtensibility2_OnConnection(app.get(), AddIn::ext_cm_AfterStartup, "again"));
  second.IDTExtensibility2_OnDisconnection(AddIn::ext_dm_HostShutdown);
}

TEST_F(AddInTest, EventsAreLoggedAndHeardOnlyWhileConnected) {
  ASSERT_TRUE(Connect());
  addIn->IDTExtensibility2_OnStartupComplete();
  addIn->IDTExtensibility2_OnAddInsUpdate();
  book->AddWorksheet();
  std::string log = Log();
  EXPECT_NE(log.find("IDTExtensibility2_OnStartupComplete(Instance=1)"), std::string::npos);
  EXPECT_NE(log.find("IDTExtensibility2_OnAddInsUpdate(Instance=1)"), std::string::npos);
  EXPECT_NE(log.find("Begin: xlAppEvents_WorkbookNewSheet(Instance=1)"), std::string::npos);
  EXPECT_NE(log.find("End: xlAppEvents_WorkbookNewSheet(Instance=1)"), std::string::npos);
  addIn->IDTExtensibility2_OnDisconnection(AddIn::ext_dm_HostShutdown);
  const std::size_t before = Log().size();
  book->AddWorksheet();
  EXPECT_EQ(Log().find("xlAppEvents_WorkbookNewSheet", before), std::string::npos);
  addIn.reset();
  EXPECT_NE(Log().find("End: AddinInstance_Terminate(Instance=0)"), std::string::npos);
}

TEST_F(AddInTest, GetCustomUIRewritesTheImageAttribute) {
  ASSERT_TRUE(Connect());
  gState().bDevelopmentMode = false;
  EXPECT_NE(addIn->IRibbonExtensibility_GetCustomUI("Microsoft.Excel.Workbook").find("getImage=\"RibbonGetImage\""),
            std::string::npos);
  gState().bDevelopmentMode = true;
  const std::string dev = addIn->IRibbonExtensibility_GetCustomUI("Microsoft.Excel.Workbook");
  EXPECT_NE(dev.find("imageMso=\"TentativeAcceptInvitation\""), std::string::npos);
  EXPECT_EQ(dev.find("xxxRibbonGetImage"), std::string::npos);
}

// The resource file of a label: its name from WhiteLabel.txt without line breaks; the label's
// own "label" variable names its branding window.
TEST_F(AddInTest, WhiteLabelWithATrailingLineBreakChoosesTheLabelsResourceFile) {
  test::WriteFile(program_ + "/WhiteLabel.txt", "Acme\r\n");
  fs::create_directories(program_ + "/WhiteLabels/Acme");
  test::WriteFile(program_ + "/WhiteLabels/Acme/tally.dat",
                  "[variables main]\nlabel=Acme\nhomeurl=https://acme.example\n[/variables]\n");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(ResourceFilePath(), program_ + "/WhiteLabels/Acme/tally.dat");
  ASSERT_TRUE(gState().resources);
  EXPECT_EQ(gState().resources->Variables("main").GetItemValue("homeurl"), "https://acme.example");
  ASSERT_TRUE(gState().brandingWindow);
  EXPECT_EQ(gState().brandingWindow->Name(), "frmAcme");
}

TEST_F(AddInTest, FrenchPicksTheFrenchResourceFileAndTemplates) {
  modPerUser::SaveUserSetting("Settings", "Language", "FR");
  test::WriteFile(program_ + "/tallyfr.dat", kResources);
  fs::copy_file(std::string(test::SourceDir()) + "/data/tallyfrTemplates.xlsx", program_ + "/tallyfrTemplates.xlsx");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(ResourceFilePath(), program_ + "/tallyfr.dat");
  EXPECT_EQ(gState().sTemplatesWorkbook, program_ + "/tallyfrTemplates.xlsx");
  ASSERT_GT(FormatTemplates::CellFormats().Count(), 0);
  EXPECT_TRUE(FormatTemplates::CellFormats().Find("Surligné"));
  EXPECT_TRUE(fs::exists(prefs.Folder() / "data/tallyfrTemplates.dat"));
}

// The tool windows of the last session come back only for the exact text "True"; shutdown
// writes what is open now.
TEST_F(AddInTest, ToolWindowFlagsAreComparedWithTrueExactly) {
  modPerUser::SaveUserSetting("Settings", "Shortcuts", "True");
  modPerUser::SaveUserSetting("Settings", "WorkbookHistory", "true");
  modPerUser::SaveUserSetting("Settings", "SelectionNavigator", "1");
  ASSERT_TRUE(Connect());
  // Only the shortcuts window comes back; the others' texts are not exactly "True".
  EXPECT_TRUE(ToolWindowOpen("Shortcuts"));
  EXPECT_FALSE(ToolWindowOpen("SelectionNavigator"));
  EXPECT_FALSE(ToolWindowOpen("WorkbookHistory"));
  addIn->IDTExtensibility2_OnBeginShutdown();
  // Shutdown writes what is open now.
  EXPECT_EQ(modPerUser::GetUserSetting("Settings", "Shortcuts", ""), "True");
  for (const char* key : {"SelectionNavigator", "WorkbookNavigator", "WorkbookHistory"}) {
    EXPECT_EQ(modPerUser::GetUserSetting("Settings", key, ""), "False") << key;
  }
}

// ---- Format templates ------------------------------------------------------------------------

TEST_F(AddInTest, TemplatesLoadedZeroReadsTheWorkbookEvenWithADataFile) {
  // A data file from an earlier session holding one format of its own.
  gState().Prepare();
  clsCellFormat old;
  old.Set(clsCellFormat::Name, Variant("Old"));
  std::ostringstream record;
  old.SaveToFile(record);
  test::WriteFile(gState().sTemplatesDataFile, record.str());

  modPerUser::SaveUserSetting("Settings", "TemplatesLoaded", "1");
  ASSERT_TRUE(Connect());
  EXPECT_EQ(FormatTemplates::CellFormats().Count(), 1);  // the data file, as it stands
  EXPECT_TRUE(FormatTemplates::CellFormats().Find("Old"));
  addIn.reset();

  modPerUser::SaveUserSetting("Settings", "TemplatesLoaded", "0");
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(FormatTemplates::CellFormats().Find("Old"));
  const clsCellFormat* highlight = FormatTemplates::CellFormats().Find("Highlight");
  ASSERT_TRUE(highlight);
  EXPECT_EQ(highlight->Get(clsCellFormat::FontBold), Variant(true));
  EXPECT_EQ(modPerUser::TemplatesLoaded(), 1);
  EXPECT_EQ(test::ReadFile(gState().sTemplatesDataFile).find("SOld"), std::string::npos);
  // The templates workbook was read, not left open, and the user's sheet is still active.
  EXPECT_EQ(app->WorkbookCount(), 1);
  EXPECT_EQ(app->ActiveSheet(), sheet);
  const std::string log = Log();
  EXPECT_NE(log.find("LoadTemplatesFromXLS - add Highlight"), std::string::npos);
  EXPECT_NE(log.find("End: LoadTemplatesFromXLS - Finished"), std::string::npos);
  EXPECT_NE(log.find("End: LoadTemplates - Finished"), std::string::npos);
}

TEST_F(AddInTest, TemplateProblemsWarnAndKeepTheFormats) {
  ASSERT_TRUE(Connect());
  const std::int32_t count = FormatTemplates::CellFormats().Count();
  ASSERT_GT(count, 0);
  const std::string workbook = gState().sTemplatesWorkbook;
  const std::string dataFile = gState().sTemplatesDataFile;

  fs::remove(workbook);
  ui.ClearRecord();
  EXPECT_FALSE(FormatTemplates::LoadTemplatesFromXLS());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Warning: Can't find template book (" + workbook + ")"});

  test::WriteFile(dataFile, "clsCellFormat\nSbroken\n");
  ui.ClearRecord();
  EXPECT_FALSE(FormatTemplates::LoadTemplatesFromDAT());
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_NE(ui.MessageTexts()[0].find(dataFile), std::string::npos);

  fs::remove(dataFile);
  ui.ClearRecord();
  EXPECT_FALSE(FormatTemplates::LoadTemplatesFromDAT());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Warning: Can't find template data file (" + dataFile + ")"});
  EXPECT_EQ(FormatTemplates::CellFormats().Count(), count);
  EXPECT_NE(Log().find("End: LoadTemplates - can't find " + dataFile), std::string::npos);
}

TEST_F(AddInTest, DefineFormatsOpensTheTemplatesWorkbookOnceAndTellsWhatItHolds) {
  ASSERT_TRUE(Connect());
  const std::string workbook = gState().sTemplatesWorkbook;
  const std::string before = test::ReadFile(workbook);
  for (const char* command : {"DefineFormats", "DefineCommentGroup"}) {
    ui.ClearRecord();
    Dispatch(command, "Define Formats");
    // Open once, in front on its formats sheet; the user's workbook stays open and untouched.
    EXPECT_EQ(app->WorkbookCount(), 2) << command;
    ASSERT_TRUE(app->ActiveSheet()) << command;
    EXPECT_EQ(app->ActiveSheet()->Name(), "tallyTemplate") << command;
    EXPECT_TRUE(FormatTemplates::IsTemplatesWorkbook(app->ActiveSheet()->Parent()->FullName())) << command;
    EXPECT_EQ(sheet->Name(), "Sales");
    ASSERT_EQ(ui.MessageTexts().size(), 1u) << command;
    const std::string text = ui.MessageTexts()[0];
    EXPECT_NE(text.find(workbook), std::string::npos) << text;
    EXPECT_NE(text.find("Sheets: tallyTemplate"), std::string::npos) << text;
    EXPECT_NE(text.find("Highlight"), std::string::npos) << text;
    EXPECT_NE(text.find("Amount"), std::string::npos) << text;
  }
  EXPECT_EQ(test::ReadFile(workbook), before);
}

TEST_F(AddInTest, DefineFormatsWarnsWhenTheTemplatesWorkbookIsMissingOrHasNoFormatsSheet) {
  ASSERT_TRUE(Connect());
  const std::string workbook = gState().sTemplatesWorkbook;
  fs::remove(workbook);
  ui.ClearRecord();
  Dispatch("DefineFormats", "Define Formats");
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Warning: Can't find template book (" + workbook + ")"});
  EXPECT_EQ(app->WorkbookCount(), 1);
  EXPECT_EQ(app->ActiveSheet(), sheet);

  // A workbook without the formats sheet still opens, and the user is told how to define one.
  book->SaveAs(workbook);
  ui.ClearRecord();
  Dispatch("DefineFormats", "Define Formats");
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_NE(ui.MessageTexts()[0].find("It has no sheet \"tallyTemplate\""), std::string::npos) << ui.MessageTexts()[0];
  EXPECT_EQ(app->WorkbookCount(), 1);
}

TEST_F(AddInTest, SavingTheTemplatesWorkbookReloadsTheFormats) {
  ASSERT_TRUE(Connect());
  ASSERT_FALSE(FormatTemplates::CellFormats().Find("Total"));
  host::WorkbookPtr templates = app->OpenWorkbook(gState().sTemplatesWorkbook);
  host::WorksheetPtr ts = templates->Worksheet("tallyTemplate");
  const std::int32_t row = ts->UsedArea().row2 + 1;
  ts->SetValue(host::Area::Cell(row, 1), Variant("Total"));
  ts->SetStyle(host::Area::Cell(row, 1), host::StyleProperty::NumberFormat, Variant("#,##0"));
  templates->Save();
  const clsCellFormat* total = FormatTemplates::CellFormats().Find("Total");
  ASSERT_TRUE(total);
  EXPECT_EQ(total->Get(clsCellFormat::NumberFormat), Variant("#,##0"));
  // The pop-ups list the formats.
  const auto& names = gState().resources->CellFormatNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Total"), names.end());
}

TEST_F(AddInTest, FormatCellsAndFormatRowsApplyASavedFormat) {
  ASSERT_TRUE(Connect());
  Fill({{Variant("Region"), Variant("Amount")}, {Variant("East"), Variant(1.5)}, {Variant("West"), Variant(2.0)}});
  app->Goto(std::string("B2"));
  Dispatch("FormatCells,Amount", "Amount");
  EXPECT_EQ(sheet->GetText(2, 2), "1.50");
  EXPECT_NE(sheet->GetText(3, 2), "2.00");
  app->Goto(std::string("A3"));
  Dispatch("FormatRows,Highlight", "Highlight");
  EXPECT_EQ(sheet->GetStyle(host::Area::Cell(3, 2), host::StyleProperty::FontBold), Variant(true));
  EXPECT_EQ(sheet->GetStyle(host::Area::Cell(2, 2), host::StyleProperty::FontBold), Variant(false));
  ui.ClearRecord();
  Dispatch("FormatCells,Nope", "Nope");
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_NE(ui.MessageTexts()[0].find("There is no saved format named Nope; the saved formats are: Amount, Heading"),
            std::string::npos);
}

// ---- Double-click ----------------------------------------------------------------------------

TEST_F(AddInTest, DoubleClickOnAHeaderSortsAndTogglesTheOrder) {
  ASSERT_TRUE(Connect());
  Fill({{Variant("Vendor"), Variant("Amount")},
        {Variant("bolt"), Variant(100.0)},
        {Variant("Acme"), Variant(150.0)},
        {Variant("core"), Variant(-20.0)},
        {Variant("Acme"), Variant(300.0)}});
  EXPECT_TRUE(app->DoubleClick(sheet, 1, 1));
  EXPECT_EQ(Column(1, 5), (std::vector<std::string>{"Acme", "Acme", "bolt", "core"}));  // case not significant
  EXPECT_EQ(Column(2, 5), (std::vector<std::string>{"150", "300", "100", "-20"}));     // stable
  EXPECT_TRUE(app->DoubleClick(sheet, 1, 1));
  EXPECT_EQ(Column(1, 5), (std::vector<std::string>{"core", "bolt", "Acme", "Acme"}));
  // Amount now reads -20, 100, 150, 300: already ascending, so the first click on it reverses.
  EXPECT_TRUE(app->DoubleClick(sheet, 1, 2));
  EXPECT_EQ(Column(2, 5), (std::vector<std::string>{"300", "150", "100", "-20"}));
  EXPECT_TRUE(app->DoubleClick(sheet, 1, 2));
  EXPECT_EQ(Column(2, 5), (std::vector<std::string>{"-20", "100", "150", "300"}));
  EXPECT_EQ(sheet->GetText(1, 1), "Vendor");

  modPerUser::SaveUserSetting("Settings", "DoubleClickSorts", "0");
  EXPECT_FALSE(app->DoubleClick(sheet, 1, 2));
  EXPECT_EQ(Column(2, 5), (std::vector<std::string>{"-20", "100", "150", "300"}));
}

TEST_F(AddInTest, HeaderSortLeavesShortTablesAndRefusesMergedCells) {
  ASSERT_TRUE(Connect());
  Fill({{Variant("Vendor"), Variant("Amount")}, {Variant("b"), Variant(2.0)}});
  EXPECT_FALSE(app->DoubleClick(sheet, 1, 1));  // two rows: nothing to sort, the host goes on
  Fill({{Variant("Vendor"), Variant("Amount")}, {Variant("b"), Variant(2.0)}, {Variant("a"), Variant(1.0)},
        {Variant("c"), Variant(3.0)}});
  sheet->Merge(host::Area{2, 1, 3, 1}, false);
  ui.ClearRecord();
  EXPECT_TRUE(app->DoubleClick(sheet, 1, 2));
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  const std::string message = ui.MessageTexts()[0];
  EXPECT_EQ(message.rfind("Some of the entries in the selected column(s) contain merged cells. To sort by the selected "
                          "columns, select all cells and then choose Excel's Format -> Cells feature. On the alignment "
                          "tab, remove the check next to Merge Cells (",
                          0),
            0u)
      << message;
  EXPECT_EQ(message.back(), ')');
  EXPECT_EQ(Column(2, 4), (std::vector<std::string>{"2", "1", "3"}));
}

TEST_F(AddInTest, DoubleClickTagsARowWhenAsked) {
  ASSERT_TRUE(Connect());
  Fill({{Variant("Vendor"), Variant("Amount"), Variant("Tags")}, {Variant("b"), Variant(2.0)}, {Variant("a"), Variant(1.0)}});
  EXPECT_FALSE(app->DoubleClick(sheet, 2, 1));  // off by default
  modPerUser::SaveUserSetting("Settings", "DoubleClickTags", "1");
  EXPECT_TRUE(app->DoubleClick(sheet, 3, 1));
  EXPECT_EQ(sheet->GetText(3, 3), "+");
  EXPECT_TRUE(app->DoubleClick(sheet, 3, 2));
  EXPECT_EQ(sheet->GetText(3, 3), "");
  EXPECT_EQ(sheet->GetText(2, 3), "");
}

TEST_F(AddInTest, RightClickOnAColumnSelectionAddsQuickStats) {
  ASSERT_TRUE(Connect());
  Fill({{Variant("Amount")}, {Variant(1.0)}, {Variant(2.0)}, {Variant(6.0)}});
  app->Goto(std::string("A2:A4"));
  app->RightClick(sheet, 3, 1);
  bool found = false;
  for (const host::CommandBarControlPtr& c : app->CommandBars().FindControls("TallyframeMenuTag")) {
    found = found || c->Caption() == "Tallyframe Quick Stats";
  }
  EXPECT_TRUE(found);
  EXPECT_NE(Log().find("Begin: xlAppEvents_SheetBeforeRightClick(Instance=1)"), std::string::npos);
}

}  // namespace
}  // namespace tf
