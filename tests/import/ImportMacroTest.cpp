// A recorded import: the step holds the options, the connection string without its password, a
// List Tables press and the import list item by item, and played back it builds the same
// workbook; saved settings bring the list back into an open dialog.

#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "addin/FormFactory.h"
#include "addin/MacroRecording.h"
#include "import/ImportForms.h"
#include "script/DialogSettings.h"
#include "script/ScriptRunner.h"

namespace tf::test {
namespace {

// Every sheet of the workbook: its name and cells as shown.
std::vector<std::string> Contents(const host::WorkbookPtr& b) {
  std::vector<std::string> out;
  for (std::int32_t i = 1; i <= b->WorksheetCount(); ++i) {
    host::WorksheetPtr s = b->WorksheetAt(i);
    out.push_back("[" + s->Name() + "]");
    const host::Area used = s->UsedArea();
    for (std::int32_t r = 1; r <= used.row2; ++r) {
      std::string line;
      for (std::int32_t c = 1; c <= used.col2; ++c) line += s->GetText(r, c) + "|";
      out.push_back(line);
    }
  }
  return out;
}

class ImportMacro : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    RegisterImportForms();
    Sql(db,
        "CREATE TABLE orders(id INTEGER, amount DOUBLE, vendor TEXT);"
        "INSERT INTO orders VALUES(1, 10.5, 'Acme'), (2, 7, 'Bolt'), (3, -2, 'Acme');"
        "CREATE TABLE vendors(name TEXT); INSERT INTO vendors VALUES('Acme'), ('Bolt');");
    gState().sDataFolder = prefs.Folder() / "data";
    std::filesystem::create_directories(gState().sDataFolder);
  }
  void TearDown() override {
    MacroRecording::Instance().Suspend();
    ImportTest::TearDown();
  }
  // The dialog as the dispatcher opens it: made by its command key.
  std::shared_ptr<Form> Opened() {
    std::shared_ptr<Form> f = CreateNewForm("ImportODBC");
    f->Load();
    EXPECT_TRUE(f->Initialize());
    return f;
  }
};

TEST_F(ImportMacro, ARecordedImportReplaysToTheSameWorkbook) {
  const std::string path = gState().sDataFolder + "/Imports.tallyframe";
  MacroRecording::Instance().Start("Imports", path);
  std::shared_ptr<Form> form = Opened();
  auto& f = dynamic_cast<frmImportODBC&>(*form);
  // The SQLite driver takes no password; the key stands for one all the same.
  f.Get("txtConnect").SetText(Connect() + "PWD=hunter2;");
  f.cmdConnect_Click();
  f.Get("chkNewWKB").SetValue(Variant(kChecked));
  AddTables(f, {"orders"});
  ASSERT_TRUE(f.AddSQLQuery("SELECT name,\r\n  length(name) AS n FROM vendors WHERE name <> \"Bolt\""));
  f.cmdImport_Click();
  ASSERT_FALSE(f.IsLoaded()) << ::testing::PrintToString(ui.MessageTexts());
  const host::WorkbookPtr direct = app->ActiveWorkbook();
  std::string error;
  ASSERT_TRUE(MacroRecording::Instance().Stop(error)) << error;

  const std::string text = ReadFile(path);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
  EXPECT_NE(text.find("Set Frm = Tallyframe.FormLoad(\"ImportODBC\")\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Frm.lstImport.AddItem \"orders\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Frm.cmdImport"), std::string::npos) << text;

  ui.ClearRecord();
  ASSERT_EQ(RunMacroFile("Imports", path), ScriptOutcome::Completed) << ::testing::PrintToString(ui.MessageTexts());
  EXPECT_TRUE(ui.MessageTexts().empty()) << ui.MessageTexts().front();
  const host::WorkbookPtr replayed = app->ActiveWorkbook();
  ASSERT_NE(replayed, direct);
  EXPECT_EQ(Contents(replayed), Contents(direct));
  EXPECT_EQ(Contents(direct).front(), "[orders]");
  EXPECT_EQ(direct->WorksheetCount(), 2);
}

TEST_F(ImportMacro, ATableMissingFromTheSourceStopsTheReplay) {
  const std::string path = gState().sDataFolder + "/Gone.tallyframe";
  MacroRecording::Instance().Start("Gone", path);
  const std::shared_ptr<Form> form = Opened();
  auto& f = dynamic_cast<frmImportODBC&>(*form);
  f.Get("txtConnect").SetText(Connect());
  f.cmdConnect_Click();
  AddTables(f, {"vendors"});
  f.cmdImport_Click();
  ASSERT_FALSE(f.IsLoaded());
  std::string error;
  ASSERT_TRUE(MacroRecording::Instance().Stop(error)) << error;
  const std::int32_t sheets = book->WorksheetCount();

  // On the replay the table is gone: the import is asked about, answered No, and nothing added.
  Sql(db, "DROP TABLE vendors;");
  ui.ClearRecord();
  ui.QueueAnswer(MsgBoxResult::No);
  RunMacroFile("Gone", path);
  ASSERT_FALSE(ui.MessageTexts().empty());
  EXPECT_NE(ui.MessageTexts().front().find("An error occurred while importing vendors"), std::string::npos)
      << ui.MessageTexts().front();
  EXPECT_EQ(book->WorksheetCount(), sheets);
}

TEST_F(ImportMacro, SavedSettingsBringTheImportListBack) {
  const std::shared_ptr<Form> form = Opened();
  auto& f = dynamic_cast<frmImportODBC&>(*form);
  f.Get("txtConnect").SetText(Connect());
  f.cmdConnect_Click();
  AddTables(f, {"orders", "vendors"});
  ASSERT_TRUE(f.AddSQLQuery("SELECT 1"));
  ASSERT_TRUE(SaveDialogSettings(f, "Both")) << ::testing::PrintToString(ui.MessageTexts());
  f.Get("lstImport").SetListIndex(0);
  f.cmdRemove_Click();
  f.Get("txtConnect").SetText("DSN=elsewhere");
  ASSERT_EQ(f.Items().size(), 2u);
  ASSERT_TRUE(LoadDialogSettings(f, gState().sDataFolder + "/Settings/ImportODBC/Both.tallyframe"));
  EXPECT_EQ(f.Get("txtConnect").Text(), Connect());
  ASSERT_EQ(f.Get("lstImport").ListCount(), 3);
  EXPECT_EQ(f.Get("lstImport").List(2), "SQL: SELECT 1");
  // The list typed by the settings is what gets imported, each item in its kind.
  f.cmdImport_Click();
  EXPECT_FALSE(f.IsLoaded()) << ::testing::PrintToString(ui.MessageTexts());
  EXPECT_EQ(f.ImportedSheets(), (std::vector<std::string>{"orders", "vendors", "SQL Query"}));
}

}  // namespace
}  // namespace tf::test
