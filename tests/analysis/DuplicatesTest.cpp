#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/ResultDrillDown.h"
#include "analysis/frmDuplicates.h"
#include "table/CellComment.h"
#include "table/TableSettings.h"

namespace tf::test {
namespace {

class DuplicatesTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Keys A, B, A, C, A; the second column tells the rows apart.
    Fill({{"Key", "Id"}, {"A", 1}, {"B", 2}, {"a", 3}, {"C", 4}, {"A", 5}});
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmDuplicates> Open() {
    auto form = std::make_shared<frmDuplicates>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  // Runs with the key column(s) and an action; the Ids of the result in order.
  std::vector<double> Ids(int action, bool keepOrder, const char* sheetName) {
    auto form = Open();
    if (!form) return {};
    form->Get("cmbPSortCol").SetText("Key");
    form->Get("Option1", action).SetValue(Variant(true));
    form->Get("chkSortOrder").SetValue(Variant(keepOrder ? 1 : 0));
    form->Run("cmdDone");
    EXPECT_FALSE(form->IsLoaded());
    host::WorksheetPtr out = book->FindWorksheet(sheetName);
    if (!out) return {};
    std::vector<double> ids;
    const Block v = out->GetValues(out->UsedArea());
    for (std::int32_t r = 2; r <= v.Rows(); ++r) ids.push_back(v(r, 2).Number());
    sheet->Activate();
    return ids;
  }
};

TEST_F(DuplicatesTest, EachActionOnKeysABACA) {
  struct Case {
    int action;
    bool keepOrder;
    const char* sheet;
    std::vector<double> ids;
  };
  const Case cases[] = {
      {1, false, "Duplicates From Sales", {1, 3, 5}},   // the three A rows
      {2, false, "Deduped Sales", {1, 2, 4}},            // A (first in source order), B, C
      {3, false, "Deduped Sales(1)", {5, 2, 4}},         // A (last), B, C: in key order
      {3, true, "Deduped Sales(2)", {2, 4, 5}},          // the same in source order
      {4, false, "Deduped Sales(3)", {2, 4}},            // B and C
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ids(c.action, c.keepOrder, c.sheet), c.ids) << c.sheet;
  }
  const host::WorksheetPtr out = book->FindWorksheet("Deduped Sales(1)");
  ASSERT_TRUE(out);
  // The result keeps each row's source row; the tags used to remove rows are gone.
  EXPECT_EQ(out->Range("C1").Value(), Variant("OriginalRow"));
  EXPECT_EQ(out->Range("C2").Value(), Variant(6));
  EXPECT_TRUE(out->Range("D1").Value().IsEmpty());
  EXPECT_EQ(ReadCellComment(out->Range("A1")), "Tallyframe Duplicates\nFrom " + book->Name() +
                                                   "!Sales\nDuplicate Fields Key\nOption Remove Duplicates - Keep last\n# Rows: 3");
  EXPECT_TRUE(ui.MessageTexts().empty());
}

TEST_F(DuplicatesTest, TaggingMarksTheSourceRows) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Key");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  // The source gains a tag column with the A rows tagged, highlighted.
  EXPECT_EQ(sheet->Range("C1").Value(), Variant("Tags"));
  const Block tags = sheet->GetValues(host::Area{2, 3, 6, 3});
  const std::vector<bool> want = {true, false, true, false, true};
  for (std::int32_t r = 1; r <= 5; ++r) EXPECT_EQ(tags(r, 1) == Variant(TagMark()), want[r - 1]) << r;
  EXPECT_EQ(sheet->FormatConditions().size(), 2u);
  // The copy stays as the result, in source order, with its tags.
  const host::WorksheetPtr out = book->FindWorksheet("Duplicates From Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("B2").Value(), Variant(1));
  EXPECT_EQ(out->Range("D2").Value(), Variant(TagMark()));
  EXPECT_EQ(out->Range("D3").Value(), Variant());
}

TEST_F(DuplicatesTest, SameSameDifferent) {
  Fill({{"Vendor", "Amount", "Invoice"},
        {"Acme", 100, "I-1"},
        {"Acme", 100, "I-2"},  // same vendor and amount, another invoice: both extracted
        {"Bolt", 50, "I-7"},
        {"Bolt", 50, "I-7"},   // equal in all three: left alone
        {"Bolt", 60, "I-8"}});
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Vendor");
  form->Get("cmbSSortCol").SetText("Amount");
  form->Get("chkSSD").SetValue(Variant(1));
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  form->Get("Option1", 1).SetValue(Variant(true));
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  form->Get("cmbTSortCol").SetText("Invoice");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(),
            (std::vector<std::string>{
                "You must select the Extract Duplicates option in order to use the Same, Same, Different test",
                "You must select 3 columns in order to use the Same, Same, Different test"}));
  const host::WorksheetPtr out = book->FindWorksheet("Duplicates From Sales");
  ASSERT_TRUE(out);
  const Block v = out->GetValues(out->UsedArea());
  ASSERT_EQ(v.Rows(), 3);
  EXPECT_EQ(v(2, 3), Variant("I-1"));
  EXPECT_EQ(v(3, 3), Variant("I-2"));
  EXPECT_NE(ReadCellComment(out->Range("A1")).find("\nOption Same, Same, Different\n# Rows: 2"), std::string::npos);
}

TEST_F(DuplicatesTest, NoDuplicatesWarnsAndRemovesNothing) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Id");
  form->Get("cmbSSortCol").SetText("Key");
  form->Get("Option1", 4).SetValue(Variant(true));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Warning: No duplicate items found"});
  const host::WorksheetPtr out = book->FindWorksheet("Deduped Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->UsedArea().row2, 6);
}

TEST_F(DuplicatesTest, RefusalsAndAppending) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  form->Get("cmbSSortCol").SetText("Key");  // "None" in the first list ends the list
  form->Run("cmdDone");
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_EQ(ui.MessageTexts(), (std::vector<std::string>{"You must select at least one column to analyze.",
                                                         "You must select at least one column to analyze."}));
  EXPECT_EQ(book->WorksheetCount(), 1);

  // Appending below a sheet that holds data: the result goes two rows below it.
  host::WorksheetPtr earlier = book->AddWorksheet();
  earlier->SetName("Earlier");
  earlier->Range("A1:B2").SetValue(Variant("x"));
  sheet->Activate();
  form->Get("cmbPSortCol").SetText("Key");
  form->Get("cmbSSortCol").SetText("None");
  form->Get("Option1", 2).SetValue(Variant(true));
  form->Get("chkAppendOutputToSheet").SetValue(Variant(1));
  ui.QueueSheet(SheetChoice::Existing(book->Name(), "Earlier"));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  EXPECT_EQ(book->WorksheetCount(), 2);  // no working sheet left behind
  EXPECT_EQ(earlier->Range("A4").Value(), Variant("Key"));
  EXPECT_EQ(earlier->Range("B7").Value(), Variant(4));
  EXPECT_EQ(earlier->UsedArea().row2, 7);
}

// A double-click in the OriginalRow column of a duplicates result selects its set of duplicates
// in the source; elsewhere, or on another sheet, the host's own action goes on.
TEST_F(DuplicatesTest, DrillDownSelectsTheSetOfDuplicates) {
  Fill({{"Key", "Id"}, {"A", 1}, {"B", 2}, {"a", 3}, {"C", 4}, {"A", 5}, {"B", 6}});
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("cmbPSortCol").SetText("Key");
  form->Get("Option1", 1).SetValue(Variant(true));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  const host::WorksheetPtr out = book->FindWorksheet("Duplicates From Sales");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Range("C1").Value(), Variant("OriginalRow"));
  ASSERT_EQ(out->Range("A3").Value(), Variant("a"));  // sorted: A, a, A, B, B

  app->Subscribe(&ResultDrillDown::Instance());
  EXPECT_FALSE(app->DoubleClick(out, 3, 1));  // not the OriginalRow column: nothing
  EXPECT_TRUE(app->DoubleClick(out, 3, 3));
  EXPECT_EQ(app->ActiveSheet(), sheet);
  EXPECT_EQ(sheet->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(2, 2), host::Area::Rows(4, 4),
                                                              host::Area::Rows(6, 6)}));
  EXPECT_TRUE(app->DoubleClick(out, 5, 3));  // B rows
  EXPECT_EQ(sheet->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(3, 3), host::Area::Rows(7, 7)}));
  EXPECT_FALSE(app->DoubleClick(sheet, 3, 2));  // the source itself is no result
  app->Unsubscribe(&ResultDrillDown::Instance());

  host::WorksheetPtr source;
  std::vector<std::int32_t> rows;
  std::string error;
  EXPECT_FALSE(ResultDrillDown::SourceRows(out, 1, source, rows, error));
  EXPECT_EQ(error, "Only a data row of a result leads to source rows.");
  sheet->SetName("Renamed");
  EXPECT_FALSE(ResultDrillDown::SourceRows(out, 2, source, rows, error));
  EXPECT_EQ(error, "The source sheet is not open: " + book->Name() + "!Sales");
}

// Rows move with their formats; a source's own tag column is not carried into a result whose
// rows were removed, even when nothing had to be removed (every row a duplicate, extracted).
TEST_F(DuplicatesTest, RowsKeepTheirFormatsAndTheResultNoTagColumn) {
  sheet->Range("C1").SetValue(Variant(TagColumnName()));
  sheet->Range("C3").SetValue(Variant(TagMark()));
  sheet->Range("B5").SetStyle(host::StyleProperty::FontBold, Variant(true));  // C, Id 4
  EXPECT_EQ(Ids(2, false, "Deduped Sales"), (std::vector<double>{1, 2, 4}));
  host::WorksheetPtr out = book->FindWorksheet("Deduped Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("C1").Value(), Variant("OriginalRow"));
  EXPECT_TRUE(out->Range("D1").Value().IsEmpty());
  EXPECT_EQ(out->GetStyle(host::Area::Cell(4, 2), host::StyleProperty::FontBold), Variant(true));
  EXPECT_EQ(out->GetStyle(host::Area::Cell(2, 2), host::StyleProperty::FontBold), Variant(false));

  sheet->Clear(host::Area{1, 1, 6, 3});
  Fill({{"Key", "Id", TagColumnName()}, {"A", 1, Variant()}, {"a", 2, TagMark()}, {"A", 3, Variant()}});
  EXPECT_EQ(Ids(1, false, "Duplicates From Sales"), (std::vector<double>{1, 2, 3}));
  out = book->FindWorksheet("Duplicates From Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("C1").Value(), Variant("OriginalRow"));
  EXPECT_TRUE(out->Range("D1").Value().IsEmpty());
}

}  // namespace
}  // namespace tf::test
