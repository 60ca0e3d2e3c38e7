// The Sort command's dialog: key levels and their messages, the sorted copy with its
// description, sorting in place.

#include <gtest/gtest.h>

#include "TableFixture.h"
#include "addin/FormDriver.h"
#include "table/SortKeyControls.h"
#include "table/frmSort.h"

namespace tf {
namespace {

class SortDialogTest : public test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{"Region", "Vendor", "Amount", "Note"},
          {"West", "Bolt", 100.0, "a"},
          {"East", "Acme", 150.0, "b"},
          {"West", "Acme", 100.0, "c"},
          {"East", "Core", -20.0, "d"},
          {"North", "Acme", 300.0, "e"}});
    dialog = std::make_shared<frmSort>();
    dialog->Load();
  }
  void TearDown() override {
    dialog->Unload();
    TableTest::TearDown();
  }
  void Set(std::initializer_list<const char*> assignments) {
    for (const char* a : assignments) SetControlByText(*dialog, a);
  }

  std::shared_ptr<frmSort> dialog;
};

TEST_F(SortDialogTest, KeyLevelsMustStartAtTheFirstWithoutGapsOrRepeats) {
  ASSERT_TRUE(dialog->Initialize());
  struct Case {
    std::vector<const char*> levels;
    const char* message;
  };
  const Case cases[] = {
      {{}, "You must select at least one group column."},
      {{"cmbSSortCol=Region"}, "You have not selected a primary group column."},
      {{"cmbPSortCol=Region", "cmbTSortCol=Amount"}, "You must select a contiguous set of group columns."},
      {{"cmbPSortCol=Region", "cmbSSortCol=Vendor", "cmb4SortCol=Note"},
       "You must select a contiguous set of group columns."},
      {{"cmbPSortCol=Region", "cmbSSortCol=region"}, "You must choose a different column for each group level."},
  };
  for (const Case& c : cases) {
    for (int level = 1; level <= 6; ++level) dialog->Get(SortKeyControls::ComboName(level)).SetListIndex(0);
    for (const char* a : c.levels) SetControlByText(*dialog, a);
    ui.ClearRecord();
    dialog->Run("cmdDone");
    EXPECT_TRUE(dialog->IsLoaded());
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{c.message});
  }
  EXPECT_EQ(book->WorksheetCount(), 1);
}

TEST_F(SortDialogTest, SortedCopyCarriesTheKeysAndTickedColumnsWithADescription) {
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=Region", "cmbSSortCol=Amount", "optDescending(1)=True", "lstColumns=Vendor"});
  dialog->Run("cmdDone");
  ASSERT_FALSE(dialog->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts()[0]);
  host::WorksheetPtr out = book->FindWorksheet("Sorted Sales");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(app->ActiveSheet(), out);
  // The copy keeps the sheet's column order; Note was neither a key nor ticked.
  EXPECT_EQ(Texts(out, 1, 1, 6), (std::vector<std::string>{"Region", "East", "East", "North", "West", "West"}));
  EXPECT_EQ(Texts(out, 2, 1, 6), (std::vector<std::string>{"Vendor", "Acme", "Core", "Acme", "Bolt", "Acme"}));
  EXPECT_EQ(Texts(out, 3, 1, 6), (std::vector<std::string>{"Amount", "150", "-20", "300", "100", "100"}));
  EXPECT_EQ(out->UsedArea().col2, 3);
  const std::optional<host::CommentInfo> comment = out->GetComment(1, 1);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->text, "Tallyframe Sort\nFrom Sales\nGroup By Region, Amount\nInclude Columns Vendor");
  // The source is as it was.
  EXPECT_EQ(Texts(1, 2, 6), (std::vector<std::string>{"West", "East", "West", "East", "North"}));
}

TEST_F(SortDialogTest, ACopyNeedsAColumnBesidesTheKeys) {
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=Region", "lstColumns=Region"});
  dialog->Run("cmdDone");
  EXPECT_TRUE(dialog->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"You must select at least one non-group column to carry over"});
  Set({"chkNewSheet=0"});  // in place every column stays: nothing to choose
  dialog->Run("cmdDone");
  EXPECT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(book->WorksheetCount(), 1);
  EXPECT_EQ(Texts(1, 2, 6), (std::vector<std::string>{"East", "East", "North", "West", "West"}));
  EXPECT_EQ(Texts(4, 2, 6), (std::vector<std::string>{"b", "d", "e", "a", "c"}));  // stable, rows kept whole
}

TEST_F(SortDialogTest, FiveKeysSortTheLastKeysFirst) {
  Fill({{"A", "B", "C", "D", "E"},
        {1.0, 1.0, 1.0, 2.0, 1.0},
        {1.0, 1.0, 1.0, 1.0, 2.0},
        {1.0, 1.0, 1.0, 1.0, 1.0},
        {0.0, 9.0, 9.0, 9.0, 9.0}});
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=A", "cmbSSortCol=B", "cmbTSortCol=C", "cmb4SortCol=D", "cmb5SortCol=E", "chkNewSheet=0"});
  dialog->Run("cmdDone");
  ASSERT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(Texts(4, 2, 5), (std::vector<std::string>{"9", "1", "1", "2"}));
  EXPECT_EQ(Texts(5, 2, 5), (std::vector<std::string>{"9", "1", "2", "1"}));
}

TEST_F(SortDialogTest, AClosedSourceIsReported) {
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=Region"});
  book->AddWorksheet();
  sheet->Delete();
  dialog->Run("cmdDone");
  EXPECT_TRUE(dialog->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"A required worksheet has been closed"});
}

}  // namespace
}  // namespace tf
