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

// Columns are chosen by their place in the lists: headers that differ only in case, and blank
// or non-text headers whose "ColumnX" names would shift as columns are deleted, never make the
// copy keep a column the user did not tick or drop one they did.
TEST_F(SortDialogTest, SortedCopyChoosesColumnsByPosition) {
  struct Case {
    std::vector<std::vector<Variant>> table;
    std::vector<const char*> settings;
    std::vector<std::vector<std::string>> columns;  // the copy, column by column, rows 1..3
    const char* included;
  };
  const std::vector<std::vector<Variant>> twins = {{"Name", "Amount", "amount"}, {"b", 1.0, 10.0}, {"a", 2.0, 20.0}};
  const std::vector<std::vector<Variant>> blanks = {
      {"Key", Variant(), 2024.0, Variant(), "Last"}, {"y", "b1", "c1", "d1", "e1"}, {"x", "b2", "c2", "d2", "e2"}};
  const Case cases[] = {
      {twins, {"cmbPSortCol=Name", "lstColumns=Amount"}, {{"Name", "a", "b"}, {"Amount", "2", "1"}}, "Amount"},
      {twins, {"cmbPSortCol=Name", "lstColumns=amount"}, {{"Name", "a", "b"}, {"amount", "20", "10"}}, "amount"},
      {twins, {"cmbPSortCol=amount", "optDescending(0)=True", "lstColumns=Amount"},
       {{"Amount", "2", "1"}, {"amount", "20", "10"}}, "Amount"},
      {blanks, {"cmbPSortCol=Key", "lstColumns=ColumnB,ColumnD"}, {{"Key", "x", "y"}, {"", "b2", "b1"}, {"", "d2", "d1"}},
       "ColumnB, ColumnD"},
      {blanks, {"cmbPSortCol=ColumnD", "optDescending(0)=True", "lstColumns=ColumnC,Last"},
       {{"2024", "c2", "c1"}, {"", "d2", "d1"}, {"Last", "e2", "e1"}}, "ColumnC, Last"},
  };
  for (const Case& c : cases) {
    host::WorksheetPtr source = book->AddWorksheet();
    for (std::size_t r = 0; r < c.table.size(); ++r) {
      for (std::size_t k = 0; k < c.table[r].size(); ++k) {
        const Variant& v = c.table[r][k];
        const host::Area cell = host::Area::Cell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(k + 1));
        if (!v.IsEmpty()) source->SetValue(cell, v.IsString() ? Variant("'" + v.Text()) : v);
      }
    }
    source->Activate();
    auto dialog = std::make_shared<frmSort>();
    dialog->Load();
    ASSERT_TRUE(dialog->Initialize());
    for (const char* s : c.settings) SetControlByText(*dialog, s);
    ui.ClearRecord();
    dialog->Run("cmdDone");
    ASSERT_FALSE(dialog->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts()[0]);
    host::WorksheetPtr out = app->ActiveSheet();
    ASSERT_NE(out, source);
    EXPECT_EQ(out->UsedArea().col2, static_cast<std::int32_t>(c.columns.size())) << c.included;
    for (std::size_t k = 0; k < c.columns.size(); ++k) {
      EXPECT_EQ(Texts(out, static_cast<std::int32_t>(k + 1), 1, 3), c.columns[k]) << c.included << " column " << k + 1;
    }
    EXPECT_NE(out->GetComment(1, 1)->text.find(std::string("\nInclude Columns ") + c.included), std::string::npos)
        << out->GetComment(1, 1)->text;
  }
}

// A sort the host refuses (merged cells in the table) is reported, and neither the source nor
// the workbook changes: no output sheet is left that looks like a result.
TEST_F(SortDialogTest, ARefusedSortIsReportedAndChangesNothing) {
  sheet->Merge(host::Area{1, 1, 1, 2}, false);  // "Region" spans the first two headers
  const std::vector<Variant> before = sheet->GetValues(host::Area{1, 1, 6, 4}).Cells();
  for (const char* newSheet : {"chkNewSheet=1", "chkNewSheet=0"}) {
    ASSERT_TRUE(dialog->Initialize());
    Set({"cmbPSortCol=Amount", "lstColumns=Note", newSheet});
    ui.ClearRecord();
    dialog->Run("cmdDone");
    EXPECT_TRUE(dialog->IsLoaded()) << newSheet;
    ASSERT_EQ(ui.MessageTexts().size(), 1u) << newSheet;
    EXPECT_NE(ui.MessageTexts()[0].find("merged cells"), std::string::npos) << ui.MessageTexts()[0];
    EXPECT_EQ(book->WorksheetCount(), 1) << newSheet;
    EXPECT_EQ(sheet->GetValues(host::Area{1, 1, 6, 4}).Cells(), before) << newSheet;
    EXPECT_FALSE(ui.StatusOpen());
  }
}

// Rows keep what belongs to them through a sort: a hidden row stays hidden with its cells in
// place, and the sorted copy keeps the cells' hyperlinks.
TEST_F(SortDialogTest, HiddenRowsAndHyperlinksTravelWithTheirRows) {
  sheet->AddHyperlink(host::Area::Cell(3, 2), host::HyperlinkInfo{{}, "https://acme.example", "", "", ""});
  sheet->SetRowsHidden(5, 5, true);  // East, Core, -20
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=Amount", "lstColumns=Vendor"});
  dialog->Run("cmdDone");
  ASSERT_FALSE(dialog->IsLoaded());
  host::WorksheetPtr out = book->FindWorksheet("Sorted Sales");
  ASSERT_NE(out, nullptr);
  // Amount ascending: -20, 100, 100, 150, 300; Acme of East (150) is row 5 of the copy, whose
  // Vendor column is the first once Region is gone.
  ASSERT_EQ(out->Hyperlinks().size(), 1u);
  EXPECT_EQ(out->Hyperlinks()[0].area, host::Area::Cell(5, 1));
  EXPECT_EQ(out->Hyperlinks()[0].address, "https://acme.example");

  dialog = std::make_shared<frmSort>();
  dialog->Load();
  sheet->Activate();
  ASSERT_TRUE(dialog->Initialize());
  Set({"cmbPSortCol=Amount", "chkNewSheet=0"});
  dialog->Run("cmdDone");
  ASSERT_FALSE(dialog->IsLoaded());
  EXPECT_EQ(Texts(2, 1, 6), (std::vector<std::string>{"Vendor", "Core", "Bolt", "Acme", "Acme", "Acme"}));
  for (std::int32_t r = 1; r <= 6; ++r) EXPECT_EQ(sheet->RowHidden(r), r == 2) << r;
  ASSERT_EQ(sheet->Hyperlinks().size(), 1u);
  EXPECT_EQ(sheet->Hyperlinks()[0].area, host::Area::Cell(5, 2));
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
