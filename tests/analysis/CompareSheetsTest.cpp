/*
 * Tests Compare Sheets, which totals value columns by group key on two worksheets and writes the
 * totals side by side on a "Compare Sales" sheet. The fixture's Sales and Budget sheets order
 * their columns differently and share keys only in part. Sales repeats a key in another case, and
 * one of its amounts is text. `Open` and `Tick` drive the `frmCompare` dialog the way a user
 * would. The tests then check the output values, the summary comment, the drill-down from output
 * cells back to source rows, and the refusals, which leave the dialog open and add no sheet.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/CompareDrillDown.h"
#include "analysis/frmCompare.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

class CompareSheetsTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Region", "Amount", "Note"},
          {"East", 5, "a"},
          {"West", 9, "b"},
          {"east", 2.5, "c"},  // the same key as "East": keys compare without regard to case
          {"North", 1, "d"},
          {"West", "n/a", "e"}});  // no number: counted as a row, adds nothing
    // Budget puts Amount before Area, so pairing by name alone would not line up with Sales.
    budget = book->AddWorksheet(nullptr, sheet);
    budget->SetName("Budget");
    budget->Range("A1").Resize(5, 2).SetValues(Rows({{"Amount", "Area"}, {7, "East"}, {9, "West"}, {4, "South"}, {1, "West"}}));
    // Reactivates Sales so the dialog takes it as sheet 1 and offers Budget as sheet 2.
    sheet->Activate();
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  // Builds a 1-based `Block` whose width comes from the first row, so `rows` must not be empty.
  static Block Rows(std::initializer_list<std::initializer_list<Variant>> rows) {
    Block b(static_cast<std::int32_t>(rows.size()), static_cast<std::int32_t>(rows.begin()->size()));
    std::int32_t i = 1;
    for (const auto& r : rows) {
      std::int32_t j = 1;
      for (const Variant& v : r) b(i, j++) = v;
      ++i;
    }
    return b;
  }
  std::shared_ptr<frmCompare> Open() {
    auto form = std::make_shared<frmCompare>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
  // Selects list items by their text. A missing item fails the `ASSERT`, which returns from `Tick`
  // only, not from the calling test.
  static void Tick(Form& form, const char* list, std::initializer_list<const char*> items) {
    Control& c = form.Get(list);
    for (const char* item : items) {
      const int i = c.FindItem(item);
      ASSERT_GE(i, 0) << list << " " << item;
      c.SetSelected(i, true);
    }
  }
  host::WorksheetPtr budget;
};

TEST_F(CompareSheetsTest, TotalsSideBySideWithKeysOfOneSideMarked) {
  auto form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Get("cmbSheet2").Text(), "Budget");
  Tick(*form, "lstGroups1", {"Region"});
  Tick(*form, "lstValues1", {"Amount"});
  // Area is the first group column ticked on sheet 2, so it pairs with Region, the first on sheet
  // 1.
  Tick(*form, "lstGroups2", {"Area"});  // paired by position, not by name
  Tick(*form, "lstValues2", {"Amount"});
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().front());
  host::WorksheetPtr out = book->FindWorksheet("Compare Sales");
  ASSERT_TRUE(out);
  const Block v = out->GetValues(out->UsedArea());
  ASSERT_EQ(v.Rows(), 5);
  ASSERT_EQ(v.Cols(), 7);
  const std::vector<std::string> header = {"Region", "Amount (Sales)", "Amount (Budget)", "Amount Difference",
                                           "Rows (Sales)", "Rows (Budget)", "Status"};
  for (std::int32_t c = 1; c <= 7; ++c) EXPECT_EQ(v(1, c), Variant(header[static_cast<std::size_t>(c - 1)])) << c;
  struct Want {
    const char* key;
    double s1, s2, diff, r1, r2;
    const char* status;
  };
  // East is 5 + 2.5 = 7.5 over two Sales rows, against 7 on Budget, a difference of 0.5. West is 9
  // on Sales, with the "n/a" row counted but adding nothing, against 9 + 1 = 10 on Budget, so -1.
  // Keys come out in alphabetical order.
  const Want want[] = {{"East", 7.5, 7, 0.5, 2, 1, "In both"},
                       {"North", 1, 0, 1, 1, 0, "Only in Sales"},
                       {"South", 0, 4, -4, 0, 1, "Only in Budget"},
                       {"West", 9, 10, -1, 2, 2, "In both"}};
  for (std::int32_t r = 2; r <= 5; ++r) {
    const Want& w = want[r - 2];
    EXPECT_EQ(v(r, 1), Variant(w.key)) << r;
    EXPECT_EQ(v(r, 2), Variant(w.s1)) << r;
    EXPECT_EQ(v(r, 3), Variant(w.s2)) << r;
    EXPECT_EQ(v(r, 4), Variant(w.diff)) << r;
    EXPECT_EQ(v(r, 5), Variant(w.r1)) << r;
    EXPECT_EQ(v(r, 6), Variant(w.r2)) << r;
    EXPECT_EQ(v(r, 7), Variant(w.status)) << r;
  }
  const std::string comment = ReadCellComment(out->Range("A1"));
  // "Different totals: 2" counts East and West only. North and South also differ, but they are
  // counted as one-side keys.
  EXPECT_EQ(comment, "Tallyframe Compare Sheets\nFrom " + book->Name() + "!Sales\nWith " + book->Name() +
                         "!Budget\nGroup By Region\nGroup By 2 Area\n# Rows: 4\nOnly in Sales: 1\nOnly in Budget: 1\n"
                         "Different totals: 2");
  // The sources are untouched.
  EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 6, 3}));
  EXPECT_EQ(budget->Range("B2").Value(), Variant("East"));

  // A row leads to its key's rows: sheet 2's columns to sheet 2, the others to sheet 1; a key
  // of one side only to that side.
  EXPECT_EQ(CompareDrillDown::SideOfColumn(out, 1), 1);
  EXPECT_EQ(CompareDrillDown::SideOfColumn(out, 3), 2);
  EXPECT_EQ(CompareDrillDown::SideOfColumn(out, 6), 2);
  EXPECT_EQ(CompareDrillDown::SideOfColumn(out, 7), 1);
  // Sales was not written by a comparison, so no column of it has a side.
  EXPECT_EQ(CompareDrillDown::SideOfColumn(sheet, 3), 0);  // no comparison
  bool cancel = false;
  // A double-click on East's Sales total cancels the host's default action and selects both East
  // rows, 2 and 4, on Sales.
  CompareDrillDown::Instance().SheetBeforeDoubleClick(out, out->Range("B2"), cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(app->ActiveSheet()->Name(), "Sales");
  EXPECT_EQ(sheet->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(2, 2), host::Area::Rows(4, 4)}));
  // Output row 5 is West; side 2 selects its Budget rows, 3 and 5.
  ASSERT_TRUE(CompareDrillDown::DrillDown(out, 5, 2));  // West on Budget
  EXPECT_EQ(budget->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(3, 3), host::Area::Rows(5, 5)}));
  // Output row 4 is South, which exists only on Budget. Asking for side 1 still leads to Budget
  // row 4.
  ASSERT_TRUE(CompareDrillDown::DrillDown(out, 4, 1));  // South: on Budget only
  EXPECT_EQ(app->ActiveSheet()->Name(), "Budget");
  EXPECT_EQ(budget->SelectionAreas(), (std::vector<host::Area>{host::Area::Rows(4, 4)}));
  EXPECT_FALSE(CompareDrillDown::DrillDown(out, 6, 1));  // below the table
}

TEST_F(CompareSheetsTest, EmptySheet2ListsTakeTheColumnsOfTheSameName) {
  // Renames Budget's Area header to Region, so the dialog's default for empty sheet 2 lists finds
  // same-named columns: Region and Amount.
  budget->Range("B1").SetValues(Rows({{"Region"}}));
  auto form = Open();
  ASSERT_TRUE(form);
  Tick(*form, "lstGroups1", {"Region"});
  Tick(*form, "lstValues1", {"Amount"});
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  host::WorksheetPtr out = book->FindWorksheet("Compare Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("C2").Value(), Variant(7));  // East on Budget
}

TEST_F(CompareSheetsTest, RefusalsNameTheProblemAndAddNoSheet) {
  struct Case {
    std::vector<const char*> groups1, values1, groups2, values2;
    std::string says;
  };
  // The cases are: no group column; a same-named default that Budget cannot supply; and two group
  // columns on sheet 2 against one on sheet 1.
  const Case cases[] = {
      {{}, {"Amount"}, {}, {}, "You must select at least one group column."},
      // Sheet 2 has no "Region": the same-named default cannot be made.
      {{"Region"}, {"Amount"}, {}, {}, "The column Region is not in the worksheet Budget."},
      {{"Region"}, {"Amount"}, {"Area", "Amount"}, {"Amount"},
       "Choose as many group columns and value columns on sheet 2 as on sheet 1."},
  };
  for (const Case& c : cases) {
    ui.ClearRecord();
    auto form = Open();
    ASSERT_TRUE(form);
    for (const char* i : c.groups1) Tick(*form, "lstGroups1", {i});
    for (const char* i : c.values1) Tick(*form, "lstValues1", {i});
    for (const char* i : c.groups2) Tick(*form, "lstGroups2", {i});
    for (const char* i : c.values2) Tick(*form, "lstValues2", {i});
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded()) << c.says;
    EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{c.says});
    form->Unload();
  }
  // No refusal added a sheet; the workbook still holds only Sales and Budget.
  EXPECT_EQ(book->WorksheetCount(), 2);
  // A workbook of one sheet has nothing to compare with.
  budget->Delete();
  ui.ClearRecord();
  // `Initialize` refuses with a message, so `Open` returns null and no dialog stays loaded.
  EXPECT_FALSE(Open());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"Compare Sheets needs a second worksheet in the workbook."});
}

}  // namespace
}  // namespace tf::test
