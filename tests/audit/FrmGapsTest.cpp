/*
 * Tests of the gaps dialog over a five-row Cheque/Invoice/Paid sheet whose columns each hold
 * holes, a repeat or values outside the range. Open loads the form and chooses the analyzed column
 * by its text. Tests then fill range, mask and option controls and run either cmdCompare, which
 * fills only the results grid, or cmdDone, which writes "Gaps Sales" and tags source rows. Rows
 * flattens the output sheet into pipe-joined lines so a whole report compares as one vector.
 * Refusals leave the form loaded with a message and no sheet.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/AnalysisFixture.h"
#include "audit/frmGaps.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class FrmGapsTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // Against 101 to 106, Cheque repeats 102, lacks 103, 104 and 106, and has 200 outside the
    // range. Invoice mixes letter case and has a CR value outside the mask, and Paid skips two day
    // serials.
    Fill({{"Cheque", "Invoice", "Paid"},
          {101, "INV-0001", Variant::Date(45000)},
          {102, "INV-0002", Variant::Date(45001)},
          {102, "inv-0004", Variant::Date(45004)},
          {105, "INV-0005", Variant::Date(45005)},
          {200, "CR-0001", Variant::Date(45006)}});
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  std::shared_ptr<frmGaps> Open(const char* column) {
    auto form = std::make_shared<frmGaps>();
    form->Load();
    // Returns nullptr when Initialize refuses.
    if (!form->Initialize()) return nullptr;
    form->Get("lstColumns").SetText(column);
    return form;
  }
  std::vector<std::string> Rows(const std::string& name) const {
    std::vector<std::string> rows;
    const host::WorksheetPtr out = book->FindWorksheet(name);
    if (!out) return rows;
    for (std::int32_t r = 1; r <= out->UsedArea().row2; ++r) {
      std::string line;
      // Cells are joined with "|", so empty cells leave adjacent bars, as in "Added: 103||+".
      for (std::int32_t c = 1; c <= out->UsedArea().col2; ++c) line += (c > 1 ? "|" : "") + out->GetText(r, c);
      rows.push_back(line);
    }
    return rows;
  }
  // Returns an empty string when no message has been recorded.
  std::string Last() const { return ui.MessageTexts().empty() ? std::string() : ui.MessageTexts().back(); }
};

// chkAddMissingItems adds an "Added:" row for each missing value, marked "+" in GeneratedValue,
// under the line reporting its run.
TEST_F(FrmGapsTest, NumericColumnListsGapsDuplicatesAndOutsidersAndTagsTheirRows) {
  auto form = Open("Cheque");
  ASSERT_TRUE(form);
  form->Get("txtStart", 0).SetText("101");
  form->Get("txtEnd", 0).SetText("106");
  form->Get("chkAddMissingItems").SetValue(Variant(1));
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << Last();
  EXPECT_EQ(Rows("Gaps Sales"), (std::vector<std::string>{
                                    "Result|Items|GeneratedValue",
                                    "1 item duplicated|Item: 102|",
                                    "2 items missing|Items: 103 - 104|",
                                    "Added: 103||+",
                                    "Added: 104||+",
                                    "1 item missing|Item: 106|",
                                    "Added: 106||+",
                                    "1 item out of range|Item: 200|",
                                    "3 missing, 1 duplicated items found.||",
                                }));
  const host::WorksheetPtr out = book->FindWorksheet("Gaps Sales");
  // Sheet row 4 is the first added row, "Added: 103", and it is bold.
  EXPECT_EQ(out->GetStyle(host::Area{4, 1, 4, 1}, host::StyleProperty::FontBold).value_or(Variant()), Variant(true));
  const auto comment = out->GetComment(1, 1);
  ASSERT_TRUE(comment);
  EXPECT_EQ(comment->text,
            "Tallyframe Gaps\nFrom Sales\nGapColumn Cheque\nOption Numbers 101 - 106 by 1\n# Rows: 7");
  // Tagged: both 102 rows, the 105 row after the gap (102 before it is tagged already), 200.
  clsWorksheetSchema source;
  // The source schema is read back so the tag column can be checked; row 1 of the block is the
  // header and is skipped.
  ASSERT_TRUE(source.Init("", "Sales", false, true));
  const Block tags = source.TagValues();
  std::vector<bool> tagged;
  for (std::int32_t r = 2; r <= tags.Rows(); ++r) tagged.push_back(clsWorksheetSchema::IsTagged(tags(r, 1)));
  EXPECT_EQ(tagged, (std::vector<bool>{false, true, true, true, true}));
}

TEST_F(FrmGapsTest, OptionsNarrowTheResult) {
  auto form = Open("Cheque");
  ASSERT_TRUE(form);
  form->Get("txtStart", 0).SetText("101");
  form->Get("txtEnd", 0).SetText("106");
  form->Get("chkIgnoreDups").SetValue(Variant(1));
  form->Get("chkRemoveOutOfRangeItems").SetValue(Variant(1));
  form->Run("cmdCompare");  // the grid only: no sheet
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_FALSE(book->FindWorksheet("Gaps Sales"));
  const Control& grid = form->Get("grdResults");
  // With duplicates ignored and out-of-range items removed, only the two missing runs are left,
  // 103–104 and 106.
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(0, 1), "Items: 103 - 104");
  // The summary still counts the duplicate even though its grid line is dropped.
  EXPECT_EQ(form->Get("lblResults").Caption(), "3 missing, 1 duplicated items found.");
  // Find First selects the value before the gap.
  form->Run("cmdFindFirst");
  // Sheet row 3 is the first 102 row, the value just before the 103–104 gap.
  EXPECT_EQ(sheet->ActiveCell().row, 3);
  // chkMissingOnly writes one row per missing value under a single header, with the summary as the
  // last row.
  form->Get("chkMissingOnly").SetValue(Variant(1));
  form->Run("cmdDone");
  EXPECT_EQ(Rows("Gaps Sales"),
            (std::vector<std::string>{"Missing Item", "103", "104", "106", "3 missing, 1 duplicated items found."}));
}

TEST_F(FrmGapsTest, MaskedTextAndDateSequences) {
  auto form = Open("Invoice");
  ASSERT_TRUE(form);
  // The mask splits Invoice into a fixed "INV-" part and one varying numeric part with order 1,
  // which the labels and txtOrder reflect.
  form->Get("txtMask").SetText("INV-####");
  EXPECT_EQ(form->Get("lblM1", 0).Caption(), "Type: Fixed ");
  EXPECT_EQ(form->Get("lblM1", 1).Caption(), "Type: Varying Numeric ");
  EXPECT_EQ(form->Get("txtOrder", 1).Text(), "1");
  // cmdGenerate fills start and end from the column's values that fit the mask, 0001 to 0005.
  form->Run("cmdGenerate");
  EXPECT_EQ(form->Get("txtStart", 1).Text(), "0001");
  EXPECT_EQ(form->Get("txtEnd", 1).Text(), "0005");
  form->Run("cmdCompare");
  const Control& grid = form->Get("grdResults");
  ASSERT_EQ(grid.Rows(), 2);
  EXPECT_EQ(grid.TextMatrix(0, 1), "Item: INV-0003");  // "inv-0004" matches regardless of case
  EXPECT_EQ(grid.TextMatrix(1, 1), "Item: CR-0001");

  form->Get("lstColumns").SetText("Paid");
  // Paid is a date column, so its start comes from the date picker; the two skipped serials form
  // one run of two.
  form->Get("DTPStart").SetValue(Variant::Date(45000));
  form->Run("cmdCompare");
  ASSERT_EQ(grid.Rows(), 1);
  EXPECT_EQ(grid.TextMatrix(0, 0), "2 items missing");
  EXPECT_EQ(grid.TextMatrix(0, 1), "Items: 03/17/2023 - 03/18/2023");
}

TEST_F(FrmGapsTest, RefusalsKeepTheDialogOpen) {
  // Column D holds a number and a text, which the mixed-data check refuses.
  Fill({{"Mixed"}, {1}, {"a"}}, "D1");
  struct Case {
    const char* column;
    std::function<void(frmGaps&)> set;
    const char* message;
  };
  const Case cases[] = {
      {"", [](frmGaps& f) { f.Get("lstColumns").SetListIndex(-1); }, "You didn't select a column to analyze"},
      {"Mixed", [](frmGaps&) {}, "Column contains both numeric and alphanumeric/text data"},
      {"Cheque", [](frmGaps& f) { f.Get("txtIncrement").SetText("0"); }, "Invalid increment specified."},
      {"Cheque", [](frmGaps& f) { f.Get("txtIncrement").SetText("-2"); }, "Invalid increment specified."},
      {"Invoice", [](frmGaps& f) { f.Get("txtMask").SetText("INV-####"); },
       "You have not set a start value for item 1"},
      {"Invoice", [](frmGaps& f) { f.Get("txtMask").SetText("YYMMYY"); },
       "Invalid mask: Only 1 [YY] component allowed"},
      {"Invoice",
       [](frmGaps& f) {
         // Setting order 1 on the first varying component repeats the order already held by the
         // numeric part, so the order check fails.
         f.Get("txtMask").SetText("!!-##");
         f.Get("txtStart", 2).SetText("01");
         f.Get("txtOrder", 0).SetText("1");
       },
       "The order numbers of the varying components must be 1 to 2, each used once."},
  };
  for (const Case& c : cases) {
    ui.ClearRecord();
    auto form = Open(c.column);
    ASSERT_TRUE(form);
    c.set(*form);
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded()) << c.message;
    EXPECT_EQ(Last(), c.message);
    EXPECT_FALSE(book->FindWorksheet("Gaps Sales")) << c.message;
    form->Unload();
  }
}

}  // namespace
}  // namespace tf::test
