// Index Workbooks: the workbooks of a folder with their sheets, sizes and headers in the index
// "tallyIndex.xlsx" of the data folder; files that are no workbooks left out, one that cannot
// be read listed with why; indexing another folder keeps the first folder's rows, indexing a
// folder again replaces its rows; a missing folder is refused and the index stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "import/frmWorkbookIndex.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

class WorkbookIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    embedded::EngineServices services;
    services.fileIo = &files;
    app = embedded::CreateEmbeddedApplication(services);
    saved = gState();
    gState().application = app.get();
    scratch = fs::path(prefs.Folder() / "data").parent_path();
    gState().sDataFolder = (scratch / "data").string();
    root = scratch / "books";
    fs::create_directories(root / "sub");
    fs::create_directories(scratch / "other");
    MakeBook(root / "sales.xlsx", {{"Region", "Amount"}, {"East", "1"}, {"West", "2"}}, "Second");
    MakeBook(root / "sub" / "vendors.xlsx", {{"Vendor"}, {"Acme"}}, "");
    MakeBook(scratch / "other" / "budget.xlsx", {{"Account", "Budget"}}, "");
    std::ofstream(root / "broken.xlsx") << "not a zip file";
    std::ofstream(root / ".~lock.sales.xlsx#") << "lock";
    std::ofstream(root / "notes.txt") << "text";
    home = app->AddWorkbook();
  }
  void TearDown() override {
    Form::UnloadAll();
    gState().application = saved.application;
    gState().sDataFolder = saved.sDataFolder;
  }
  void MakeBook(const fs::path& path, const std::vector<std::vector<std::string>>& rows, const std::string& second) {
    host::WorkbookPtr b = app->AddWorkbook();
    host::WorksheetPtr s = b->ActiveSheet();
    s->SetName("Data");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        s->SetValue(host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1)), Variant(rows[r][c]));
      }
    }
    if (!second.empty()) b->AddWorksheet(nullptr, s)->SetName(second);
    b->SaveAs(path.string());
    b->Close(false);
  }
  bool Run(const std::string& folders, bool subfolders) {
    auto form = std::make_shared<frmWorkbookIndex>();
    form->Load();
    if (!form->Initialize()) return false;
    form->Get("txtFolder").SetText(folders);
    form->Get("chkSubfolders").SetValue(Variant(subfolders ? 1 : 0));
    form->Run("cmdDone");
    const bool done = !form->IsLoaded();
    form->Unload();
    return done;
  }
  // The index as rows of texts (path made relative to the scratch folder).
  std::vector<std::string> Index() {
    std::vector<std::string> out;
    host::WorkbookPtr index = app->OpenWorkbook((scratch / "data" / "tallyIndex.xlsx").string());
    host::WorksheetPtr s = index->WorksheetAt(1);
    for (std::int32_t r = 2; r <= s->UsedArea().row2; ++r) {
      std::string path = s->GetText(r, 1);
      path = fs::relative(path, scratch).string();
      std::string status = s->GetText(r, 9);
      if (status.rfind("Not read: ", 0) == 0) status = "Not read";
      out.push_back(path + " | " + s->GetText(r, 3) + " | " + s->GetText(r, 4) + "x" + s->GetText(r, 5) + " | " +
                    s->GetText(r, 6) + " | " + status);
    }
    index->Close(false);
    return out;
  }

  embedded::io::FileLayer files;
  ScratchPreferences prefs;
  ScriptedUi ui;
  ScriptedUi::Scope uiScope{ui};
  ProgramState saved;
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr home;
  fs::path scratch, root;
};

TEST_F(WorkbookIndexTest, IndexesTheWorkbooksOfFoldersAndKeepsOtherFolders) {
  ASSERT_TRUE(Run(root.string(), true)) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  EXPECT_EQ(Index(), (std::vector<std::string>{"books/broken.xlsx |  | x |  | Not read",
                                               "books/sales.xlsx | Data | 3x2 | Region, Amount | Indexed",
                                               "books/sales.xlsx | Second | 0x0 |  | Indexed",
                                               "books/sub/vendors.xlsx | Data | 2x1 | Vendor | Indexed"}));
  EXPECT_EQ(ui.MessageTexts().back().rfind("2 workbooks indexed into ", 0), 0u) << ui.MessageTexts().back();
  EXPECT_EQ(app->WorkbookCount(), 1);  // every workbook it opened is closed again
  // Another folder: the first folder's rows stay.
  ASSERT_TRUE(Run((scratch / "other").string(), false));
  EXPECT_EQ(Index().size(), 5u);
  // The first folder again, without subfolders and without the broken file: its rows are replaced.
  fs::remove(root / "broken.xlsx");
  ASSERT_TRUE(Run(root.string(), false));
  EXPECT_EQ(Index(), (std::vector<std::string>{"books/sales.xlsx | Data | 3x2 | Region, Amount | Indexed",
                                               "books/sales.xlsx | Second | 0x0 |  | Indexed",
                                               "other/budget.xlsx | Data | 1x2 | Account, Budget | Indexed"}));
}

TEST_F(WorkbookIndexTest, AMissingFolderIsRefusedAndTheIndexStays) {
  ASSERT_TRUE(Run(root.string(), false));
  const std::vector<std::string> before = Index();
  ui.ClearRecord();
  EXPECT_FALSE(Run((root / "nowhere").string(), false));
  EXPECT_EQ(ui.MessageTexts().back(), "The folder does not exist: " + (root / "nowhere").string());
  EXPECT_FALSE(Run("  ", false));
  EXPECT_EQ(ui.MessageTexts().back(), "Enter the folders whose workbooks are indexed.");
  EXPECT_EQ(Index(), before);
}

}  // namespace
}  // namespace tf::test
