/*
 * Tests the workbook history window against the history it stores. SetUp saves one small workbook
 * under three names in the preferences folder and records each path with clsWorkbookHistory, so
 * the window lists them newest first: c, b, a. Press types an entry number into txtEntry and runs
 * a button, as a user does. Stored reads the list back through a fresh clsWorkbookHistory, so each
 * check sees what was saved rather than the form's own copy. TearDown unloads every form before it
 * releases the workbook, the sheet and the application.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AnalysisFixture.h"
#include "addin/host/Workbook.h"
#include "analysis/AnalysisForms.h"
#include "analysis/frmWorkbookHistory.h"
#include "hosts/embedded/io/FileLayer.h"
#include "workbooks/clsWorkbookHistory.h"

namespace tf::test {
namespace {

class WorkbookHistoryWindowTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Opening and saving need the file layer, which the bare engine has not.
    embedded::EngineServices services;
    services.fileIo = &fileLayer;
    app = embedded::CreateEmbeddedApplication(services);
    // Code under test that reaches the application through the global state finds this one, which
    // has the file layer, rather than the bare engine.
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Sales");
    // A header row and one data row. Every saved copy carries this content, which the Open test
    // reads back from A2.
    Fill({{"Name", "Amount"}, {"Ann", 2.5}});
    // Three real workbooks, recorded oldest first: the list shows c, b, a.
    for (const char* name : {"a", "b", "c"}) {
      const std::string path = prefs.Folder() / (std::string(name) + ".xlsx");
      book->SaveAs(path);
      paths.push_back(path);
      clsWorkbookHistory recorder;
      // Each entry gets the same user and machine fields. The summary shown by cmdDone prints them
      // as ann@pc1.
      ASSERT_TRUE(recorder.Record(path, 46000.5, "ann", "pc1", "corp"));
    }
  }
  void TearDown() override {
    // Forms a test left loaded (every test but the one that presses cmdDone) are unloaded before
    // the base fixture's shared state goes.
    Form::UnloadAll();
    AnalysisTest::TearDown();
    book.reset();
    sheet.reset();
    app.reset();  // before the file layer it uses
  }
  // Returns nullptr when Initialize refuses. Each test then stops at its ASSERT_TRUE instead of
  // dereferencing a null form.
  std::shared_ptr<frmWorkbookHistory> Open() {
    auto form = std::make_shared<frmWorkbookHistory>();
    form->Load();
    if (!form->Initialize()) return nullptr;
    return form;
  }
  // The list as stored, read by a fresh object.
  static std::string Stored() {
    clsWorkbookHistory h;
    std::string out;
    // Entries are numbered from 1 to Count(). Each reads name:favourite autoopen category,
    // followed by a blank; for example, b.xlsx marked as a favourite gives "b.xlsx:10 ".
    for (int i = 1; i <= h.Count(); ++i) {
      out += std::filesystem::path(h.path(i)).filename().string() + ":" + std::to_string(h.Favorite(i)) +
             std::to_string(h.AutoOpen(i)) + h.Category(i) + " ";
    }
    return out;
  }
  static void Press(frmWorkbookHistory& form, const std::string& entry, const char* button) {
    // The text goes in exactly as given, so empty, negative or non-numeric entries reach the
    // form's own check.
    form.Get("txtEntry").SetText(entry);
    form.Run(button);
  }
  embedded::io::FileLayer fileLayer;
  std::vector<std::string> paths;
};

TEST_F(WorkbookHistoryWindowTest, MarksCategoryAndRemovePersist) {
  auto form = Open();
  ASSERT_TRUE(form);
  // Four rows: a header row plus the three recorded workbooks.
  EXPECT_EQ(form->Get("grdHistory").Rows(), 4);
  EXPECT_EQ(form->Get("grdHistory").TextMatrix(1, 1), paths[2]);
  Press(*form, "2", "cmdFavorite");
  Press(*form, "3", "cmdAutoOpen");
  form->Get("txtCategory").SetText(" Audit 2024 ");
  // Entry 1 is c. The expected text below shows that the category is stored without its outer
  // blanks.
  Press(*form, "1", "cmdCategory");
  EXPECT_EQ(Stored(), "c.xlsx:00Audit 2024 b.xlsx:10 a.xlsx:01 ");
  Press(*form, "2", "cmdFavorite");  // a toggle: the mark goes again
  // Removing entry 1 drops c, so b and a move up and the grid loses a row.
  Press(*form, "1", "cmdRemove");
  EXPECT_EQ(Stored(), "b.xlsx:00 a.xlsx:01 ");
  EXPECT_EQ(form->Get("grdHistory").Rows(), 3);
  // Valid actions show no message; the first message comes from cmdDone.
  EXPECT_TRUE(ui.MessageTexts().empty());
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded());
  // After c's removal, a is second in the summary.
  EXPECT_NE(ui.MessageTexts().back().find("2. " + paths[0] + "  "), std::string::npos) << ui.MessageTexts().back();
  EXPECT_NE(ui.MessageTexts().back().find("Auto Open  ann@pc1"), std::string::npos) << ui.MessageTexts().back();
}

TEST_F(WorkbookHistoryWindowTest, AnEntryOffTheListIsRefusedAndChangesNothing) {
  auto form = Open();
  ASSERT_TRUE(form);
  const std::string before = Stored();
  // Zero, one past the end, empty, a letter, a negative and a number too large for an int are all
  // refused alike, and cmdRemove is tried with each too.
  for (const char* entry : {"0", "4", "", "x", "-1", "99999999999"}) {
    Press(*form, entry, "cmdFavorite");
    EXPECT_EQ(ui.MessageTexts().back(), std::string("Choose an entry from 1 to 3; not: ") + entry) << entry;
    Press(*form, entry, "cmdRemove");
  }
  EXPECT_EQ(Stored(), before);
  // An entry another copy of the program removed meanwhile is found missing by its path.
  {
    // A second object, standing for another copy of the program, removes c and saves. The open
    // form still shows c as entry 1.
    clsWorkbookHistory other;
    other.RemoveItem(1);
    ASSERT_TRUE(other.SaveItems());
  }
  Press(*form, "1", "cmdFavorite");
  EXPECT_EQ(ui.MessageTexts().back(),
            "The entry is no longer in the workbook history; the list is read again: " + paths[2]);
  // The refused press marked nothing: b and a both stay 00.
  EXPECT_EQ(Stored(), "b.xlsx:00 a.xlsx:00 ");
  EXPECT_EQ(form->Get("grdHistory").Rows(), 3);
}

TEST_F(WorkbookHistoryWindowTest, CleanUpDropsDeletedFilesAndTheFavouriteCountFollows) {
  auto form = Open();
  ASSERT_TRUE(form);
  Press(*form, "1", "cmdFavorite");  // c
  Press(*form, "3", "cmdFavorite");  // a
  EXPECT_EQ(clsWorkbookHistory().FaveCount(), 2);
  // Only c's file is deleted. Clean up then drops c and its favourite mark, while a keeps its
  // mark.
  std::filesystem::remove(paths[2]);
  form->Run("cmdCleanUp");
  clsWorkbookHistory stored;
  EXPECT_EQ(stored.Count(), 2);
  EXPECT_EQ(stored.FaveCount(), 1);
  EXPECT_EQ(Stored(), "b.xlsx:00 a.xlsx:10 ");
  EXPECT_EQ(form->Get("grdHistory").Rows(), 3);
}

TEST_F(WorkbookHistoryWindowTest, OpenOpensTheBookAndAMissingOneIsSaid) {
  auto form = Open();
  ASSERT_TRUE(form);
  const int before = app->WorkbookCount();
  // Entry 3 is a, the oldest, whose path is paths[0].
  Press(*form, "3", "cmdOpen");
  ASSERT_EQ(app->WorkbookCount(), before + 1) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  EXPECT_EQ(app->ActiveWorkbook()->FullName(), paths[0]);
  EXPECT_EQ(app->ActiveWorkbook()->ActiveSheet()->Range("A2").Value().Text(), "Ann");

  std::filesystem::remove(paths[1]);
  Press(*form, "2", "cmdOpen");
  EXPECT_EQ(app->WorkbookCount(), before + 1);
  // An rfind at position 0 checks that the message begins with this text.
  EXPECT_EQ(ui.MessageTexts().back().rfind("Unable to open " + paths[1], 0), 0u) << ui.MessageTexts().back();
  EXPECT_TRUE(form->IsLoaded());

  // The two windows open each other.
  RegisterAnalysisForms();
  // The navigator's caption names a.xlsx, the workbook opened above and still active.
  form->Run("cmdNavigator");
  std::shared_ptr<Form> nav = Form::FindLoaded("frmNavigator");
  ASSERT_TRUE(nav);
  EXPECT_EQ(nav->Caption(), "Workbook Navigator - a.xlsx");
}

}  // namespace
}  // namespace tf::test
