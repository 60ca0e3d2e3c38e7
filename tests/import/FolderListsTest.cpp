// File Folder Listings: the files of a folder and, on request, its subfolders, a name pattern,
// a link loop that cannot make the listing endless, names that are paths only, and a missing
// folder refused without a sheet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/TestSupport.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "import/FolderLister.h"
#include "import/frmImportFolderLists.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// Matches ignores case, so "Report.XLSX" fits "*.xlsx". A "?" stands for exactly one character, so
// "report12.csv" fails "report?.csv". An empty pattern accepts any name. The last literal must end
// the name, so "abd" fails "a*c".
TEST(FolderListerPattern, WildcardsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {{"Report.XLSX", "*.xlsx", true}, {"report1.csv", "report?.csv", true},
                        {"report12.csv", "report?.csv", false}, {"a.b.c", "*.c", true},
                        {"abc", "", true}, {"abc", "a*b*c*", true}, {"abd", "a*c", false}};
  // The streamed name and pattern show which case failed.
  for (const Case& c : cases) EXPECT_EQ(FolderLister::Matches(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

class FolderListsTest : public ::testing::Test {
 protected:
  // The tree is root/a.xlsx (5 bytes), root/b.csv, root/sub/c.XLSX, root/sub/deeper/"d;rm -rf
  // x.txt" and root/sub/loop, a link back to root.
  void SetUp() override {
    // The application goes into the global state, where the form finds it; TearDown clears it
    // after every form is unloaded.
    app = embedded::CreateEmbeddedApplication(embedded::EngineServices{});
    gState().application = app.get();
    book = app->AddWorkbook();
    book->ActiveSheet()->SetName("Sales");
    root = prefs.Folder() / "listed";
    fs::create_directories(root / "sub" / "deeper");
    // The five characters give the size 5 that is checked in cell E2.
    Write(root / "a.xlsx", "12345");
    Write(root / "b.csv", "1");
    Write(root / "sub" / "c.XLSX", "");
    // A name with shell characters, expected back in the listing character for character.
    Write(root / "sub" / "deeper" / "d;rm -rf x.txt", "shell text is a name");
    // A link back up: followed, it would never end.
    fs::create_directory_symlink(root, root / "sub" / "loop");
  }
  void TearDown() override {
    Form::UnloadAll();
    gState().application = nullptr;
  }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  // Returns true only when cmdDone closed the form. A refused folder leaves the form loaded, and a
  // failed Initialize returns before any input, so both give false.
  bool Run(const std::string& folder, const std::string& pattern, bool subfolders) {
    auto form = std::make_shared<frmImportFolderLists>();
    form->Load();
    if (!form->Initialize()) return false;
    form->Get("txtFolder").SetText(folder);
    form->Get("txtPattern").SetText(pattern);
    form->Get("chkSubfolders").SetValue(Variant(subfolders ? 1 : 0));
    form->Run("cmdDone");
    const bool done = !form->IsLoaded();
    form->Unload();
    return done;
  }
  // Reads column 3 from row 2 to the last used row. A missing sheet gives an empty list, so it
  // never equals an expected list of names.
  std::vector<std::string> Names(const char* sheetName) {
    std::vector<std::string> names;
    host::WorksheetPtr s = book->FindWorksheet(sheetName);
    if (!s) return names;
    for (std::int32_t r = 2; r <= s->UsedArea().row2; ++r) names.push_back(s->GetText(r, 3));
    return names;
  }

  ScratchPreferences prefs;
  ScriptedUi ui;
  // Declared after ui, so it is built after ui and destroyed before it, and the scripted Ui stays
  // in place for the whole test.
  ScriptedUi::Scope uiScope{ui};
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  fs::path root;
};

// Each run adds a sheet, and a repeated name gets a suffix: "Files In listed", then "Files In
// listed(1)", then "(2)".
TEST_F(FolderListsTest, FilesOfTheFolderThenOfItsSubfolders) {
  ASSERT_TRUE(Run(root.string(), "", false)) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  EXPECT_EQ(Names("Files In listed"), (std::vector<std::string>{"a.xlsx", "b.csv"}));
  host::WorksheetPtr s = book->FindWorksheet("Files In listed");
  // Values() is indexed from one, so (1, 5) is the header in column E.
  EXPECT_EQ(s->Range("A1:F1").Values()(1, 5), Variant("Size"));
  EXPECT_EQ(s->Range("E2").Value(), Variant(5));
  EXPECT_EQ(s->Range("D2").Value(), Variant("xlsx"));
  EXPECT_TRUE(s->Range("F2").Value().IsDate());
  // The A1 comment holds a title line, the folder and the file count, with newlines between them.
  EXPECT_EQ(ReadCellComment(s->Range("A1")),
            "Tallyframe File Folder Listing\nFolder " + root.string() + "\n# Files: 2");

  // With subfolders, c.XLSX and the shell-named file join the list, and the loop link adds
  // nothing: exactly four names.
  ASSERT_TRUE(Run(root.string(), "", true));
  EXPECT_EQ(Names("Files In listed(1)"), (std::vector<std::string>{"a.xlsx", "b.csv", "c.XLSX", "d;rm -rf x.txt"}));
  // A trailing slash still names the sheet after "listed", and "*.xlsx" also takes c.XLSX because
  // case is ignored.
  ASSERT_TRUE(Run(root.string() + "/", "*.xlsx", true));
  EXPECT_EQ(Names("Files In listed(2)"), (std::vector<std::string>{"a.xlsx", "c.XLSX"}));
}

TEST_F(FolderListsTest, AMissingFolderIsRefusedWithoutASheet) {
  // Three refusals: a path that is absent, a file instead of a folder, and blank text.
  for (const std::string& folder : {(root / "nowhere").string(), (root / "a.xlsx").string(), std::string("  ")}) {
    ui.ClearRecord();
    EXPECT_FALSE(Run(folder, "", true)) << folder;
    ASSERT_EQ(ui.MessageTexts().size(), 1u);
    // Blank text gets its own prompt; the other two name the path they were given.
    const std::string want = folder == "  " ? "Enter the folder to list." : "The folder does not exist: " + folder;
    EXPECT_EQ(ui.MessageTexts().front(), want);
  }
  // No refusal adds a sheet, so the book keeps only its first sheet.
  EXPECT_EQ(book->WorksheetCount(), 1);
}

}  // namespace
}  // namespace tf::test
