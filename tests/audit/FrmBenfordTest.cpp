/*
 * Tests drive the digital-analysis dialog end to end over a six-row Region/Vendor/Amount sheet.
 * Each test opens the form, sets its controls by name, runs cmdDone and then reads the output
 * sheet through the fixture's text helpers. A run that succeeds unloads the form and writes the
 * sheet. A refusal leaves the form loaded, records a message in the ui record and writes no sheet.
 * The last test checks the round-number dialog's key filter on its own, with no form.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/AnalysisFixture.h"
#include "audit/BenfordReport.h"
#include "audit/frmBenford.h"
#include "audit/frmBenfordRoundNumbers.h"

namespace tf::test {
namespace {

// Name of the sheet that successful runs write to; Output looks it up by this name, so a null
// result means no sheet was made.
constexpr const char* kOutput = "Digital Analysis For Sales";

class FrmBenfordTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    // East gets three rows and West three, so subset runs split evenly. 123.45 repeats within East
    // for the duplication test. 0.5 is counted in N but lands in no digit row, and -250 is tallied
    // under digit 2.
    Fill({{"Region", "Vendor", "Amount"},
          {"East", "Acme", 123.45},
          {"East", "Acme", 123.45},
          {"East", "Bolt", 0.5},
          {"West", "Acme", 1000.4},
          {"West", "Cord", -250},
          {"West", "Cord", 17.25}});
  }
  void TearDown() override {
    // Refusal cases and failed asserts can leave forms loaded, so every form is unloaded before
    // the next test starts.
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  // Returns nullptr, after unloading, when Initialize refuses; otherwise list index 0 is selected,
  // which the tests expect to be Amount on the default sheet.
  std::shared_ptr<frmBenford> Open() {
    auto form = std::make_shared<frmBenford>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    // Every test therefore starts with a column chosen unless it sets lstColumns itself, as the
    // refusal and large-data tests do.
    form->Get("lstColumns").SetListIndex(0);
    return form;
  }
  host::WorksheetPtr Output() const { return book->FindWorksheet(kOutput); }
  // The texts of column `col` of the output, by sheet row (1-based; empty cells as "").
  std::vector<std::string> ColumnTexts(std::int32_t col) const {
    // A placeholder at index 0 makes texts[r] the text of sheet row r.
    std::vector<std::string> texts{""};
    const host::WorksheetPtr out = Output();
    const host::Area used = out->UsedArea();
    // Only rows up to the used area's last row are read, so rows past the output's end are simply
    // absent from the vector.
    for (std::int32_t r = 1; r <= used.row2; ++r) texts.push_back(out->GetText(r, col));
    return texts;
  }
  // The first row whose column-1 text starts with the prefix; 0 when none.
  std::int32_t RowStarting(const std::string& prefix) const {
    const auto texts = ColumnTexts(1);
    for (std::size_t r = 1; r < texts.size(); ++r) {
      // rfind with position 0 is a starts-with test; the first match wins, so a title repeated for
      // East and West returns East's row.
      if (texts[r].rfind(prefix, 0) == 0) return static_cast<std::int32_t>(r);
    }
    return 0;
  }
};

// Expected layout: bold title on row 1, item count on row 2, headers on row 3, digits 1 to 9 on
// rows 4 to 12, MAD on row 13 and conformity on row 14.
TEST_F(FrmBenfordTest, FirstDigitBlockOverTheWholeColumn) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkTests", 0).SetValue(Variant(1));
  form->Get("chkChart").SetValue(Variant(1));
  form->Run("cmdDone");
  EXPECT_FALSE(form->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->GetText(1, 1), "Digital Analysis: First Digit Test for Amount");
  EXPECT_EQ(out->GetStyle(host::Area{1, 1, 1, 1}, host::StyleProperty::FontBold).value_or(Variant()), Variant(true));
  EXPECT_EQ(out->GetText(2, 1), "6 items");
  EXPECT_EQ(out->GetText(3, 2), "Digit");
  EXPECT_EQ(out->GetText(3, 5), "Difference");
  // Digit 1: 123.45 twice, 1000.4, 17.25 of six items; 0.5 counts in N only.
  EXPECT_EQ(out->GetText(4, 2), "1");
  // 4/6 is shown to five places with no leading zero, while the next check shows the stored value
  // itself is unrounded.
  EXPECT_EQ(out->GetText(4, 3), ".66667");
  EXPECT_EQ(out->GetText(4, 4), ".30103");
  EXPECT_DOUBLE_EQ(out->Cell(4, 3).Value().Number(), 4.0 / 6.0);
  EXPECT_EQ(out->GetText(5, 3), ".16667");  // 250
  EXPECT_EQ(out->GetText(13, 4), "MAD:");
  double mad = 0;
  const auto& t = modBenford::BenfordTable();
  const int counts[10] = {0, 4, 1, 0, 0, 0, 0, 0, 0, 0};
  // MAD is rebuilt as the mean over digits 1 to 9 of the absolute gap between actual and expected
  // proportion; for digit 1 that is |4/6 - .30103|, about .36564. Index 0 of counts is never read.
  for (int d = 1; d <= 9; ++d) mad += std::fabs(counts[d] / 6.0 - t[1][static_cast<std::size_t>(d)]);
  EXPECT_NEAR(out->Cell(13, 5).Value().Number(), mad / 9, 1e-15);
  EXPECT_EQ(out->GetText(14, 4), "Conformity:");
  EXPECT_EQ(out->GetText(14, 5), "Nonconformity");
  const auto charts = out->Charts();
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].type, host::ChartType::LineMarkers);
  EXPECT_EQ(charts[0].title, "First Digit Test for Amount");
  EXPECT_EQ(charts[0].categoryTitle, "Digit");
  EXPECT_EQ(charts[0].series.size(), 2u);
  // The actual-proportion series spans exactly the nine digit rows, 4 through 12.
  EXPECT_EQ(charts[0].series[0].values.row1, 4);
  EXPECT_EQ(charts[0].series[0].values.row2, 12);
  const auto comment = out->GetComment(1, 1);
  ASSERT_TRUE(comment);
  // The A1 comment records the run's kind, the source sheet and the profiled column on separate
  // lines.
  EXPECT_EQ(comment->text, "Tallyframe Digital Analysis\nFrom Sales\nProfiledColumn Amount");
  // The source keeps its rows.
  EXPECT_EQ(At(sheet, "C4"), Variant(0.5));
}

// A data profile plus four subset tests with Region as the primary group; each subset's blocks
// must come in a fixed order before the next subset starts.
TEST_F(FrmBenfordTest, SubsetTestsRunPerSubsetInOrder) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkProfile").SetValue(Variant(1));
  form->Get("chkSubsetTests", 0).SetValue(Variant(1));  // NFF
  form->Get("chkSubsetTests", 1).SetValue(Variant(1));  // pairs
  form->Get("chkSubsetTests", 2).SetValue(Variant(1));  // round numbers
  form->Get("chkSubsetTests", 3).SetValue(Variant(1));  // RSF
  form->Get("cmbPSortCol").SetText("Region");
  form->Get("txtMultiples", 0).SetText("100");
  // Only the multiple 100 is left, so the round-number table has a single row per subset.
  for (int i = 1; i < 6; ++i) form->Get("txtMultiples", i).SetText("");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  const auto col1 = ColumnTexts(1);
  const auto col2 = ColumnTexts(2);
  const auto col3 = ColumnTexts(3);
  // East: profile, NFF, pairs, round (0.5 rounds to 0), RSF; then West.
  std::vector<std::string> titles;
  for (const auto& t : col1) {
    // substr(18) strips the 18-character "Digital Analysis: " prefix, leaving the test name.
    if (t.rfind("Digital Analysis: ", 0) == 0) titles.push_back(t.substr(18));
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "Data Profile for Amount", "Number Frequency Factor for Amount",
                        "Subset Number Duplication for Amount", "Round Number Test for Amount",
                        "Relative Size Factor for Amount", "Data Profile for Amount",
                        "Number Frequency Factor for Amount",
                        "Subset Number Duplication for Amount", "Round Number Test for Amount",
                        "Relative Size Factor for Amount"}));
  // RowStarting returns first matches, so the nff, pairs, round and rsf rows below all point into
  // East's blocks.
  const std::int32_t east = RowStarting("Subset # 1: ");
  EXPECT_EQ(col1[static_cast<std::size_t>(east)], "Subset # 1: Region=East (3 items)");
  EXPECT_GT(RowStarting("Subset # 2: Region=West (3 items)"), east);
  const std::int32_t nff = RowStarting("Digital Analysis: Number Frequency Factor");
  EXPECT_EQ(col2[static_cast<std::size_t>(nff + 2)], "NFF");
  EXPECT_EQ(col3[static_cast<std::size_t>(nff + 2)], "0.5556");  // 1 - 4/9
  const std::int32_t pairs = RowStarting("Digital Analysis: Subset Number Duplication");
  EXPECT_EQ(col2[static_cast<std::size_t>(pairs + 2)], "Duplicated Amount(s)");
  EXPECT_EQ(col2[static_cast<std::size_t>(pairs + 3)], "123.45");
  const std::int32_t round = RowStarting("Digital Analysis: Round Number Test");
  EXPECT_EQ(col3[static_cast<std::size_t>(round + 2)], "100 ");
  // The count of 1 is the 0.5 row; neither 123.45 is a multiple of 100.
  EXPECT_EQ(col3[static_cast<std::size_t>(round + 3)], "1");
  const std::int32_t rsf = RowStarting("Digital Analysis: Relative Size Factor");
  EXPECT_EQ(col3[static_cast<std::size_t>(rsf + 2)], "1.0000");  // the two top amounts are equal
  EXPECT_EQ(RowStarting("Subset # 2: Region=West (3 items)") + 0, RowStarting("Subset # 2: "));
  const auto west = ColumnTexts(2);
  bool found = false;
  // The scan starts at West's caption, so any "No Duplicated Amounts" found belongs to West, whose
  // amounts 1000.4, -250 and 17.25 are all distinct.
  for (std::size_t r = static_cast<std::size_t>(RowStarting("Subset # 2: ")); r < west.size(); ++r) {
    found = found || west[r] == "No Duplicated Amounts";
  }
  EXPECT_TRUE(found);
}

TEST_F(FrmBenfordTest, DateSubsetKeysReadAsDates) {
  // Day holds two date serials, three rows each, so subset captions should show each key formatted
  // as a date rather than as its serial number.
  Fill({{"Day"}, {Variant::Date(45000)}, {Variant::Date(45000)}, {Variant::Date(45000)}, {Variant::Date(45001)},
        {Variant::Date(45001)}, {Variant::Date(45001)}},
       "D1");
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkSubsetTests", 3).SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Day");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded()) << (ui.MessageTexts().empty() ? "" : ui.MessageTexts().back());
  EXPECT_GT(RowStarting("Subset # 1: Day=3/15/2023 (3 items)"), 0);
  EXPECT_GT(RowStarting("Subset # 2: Day=3/16/2023 (3 items)"), 0);
}

// Each case leaves out one required setting; the run must keep the form loaded, end with that
// case's message and create no output sheet.
TEST_F(FrmBenfordTest, RefusalsKeepTheDialogOpenAndMakeNoSheet) {
  struct Case {
    const char* name;
    std::function<void(frmBenford&)> set;
    const char* message;
  };
  const Case cases[] = {
      {"no column", [](frmBenford& f) { f.Get("lstColumns").SetListIndex(-1); f.Get("chkTests", 0).SetValue(Variant(1)); },
       "You have not selected a column to analyze"},
      {"no test", [](frmBenford&) {}, "You have not selected any tests to perform."},
      {"no subset column", [](frmBenford& f) { f.Get("chkSubsetTests", 0).SetValue(Variant(1)); },
       "You must select at least one group column."},
      {"gap in subset columns",
       [](frmBenford& f) {
         // Only the secondary group column is set, leaving the primary empty.
         f.Get("chkSubsetTests", 0).SetValue(Variant(1));
         f.Get("cmbSSortCol").SetText("Region");
       },
       "You have not selected a primary group column."},
      {"no multiples",
       [](frmBenford& f) {
         f.Get("chkSubsetTests", 2).SetValue(Variant(1));
         f.Get("cmbPSortCol").SetText("Region");
         for (int i = 0; i < 6; ++i) f.Get("txtMultiples", i).SetText("");
       },
       "You have not entered any multiples"},
      {"same field missing",
       [](frmBenford& f) {
         // Subset test 4 is checked while no lstSSD entries are selected.
         f.Get("chkSubsetTests", 4).SetValue(Variant(1));
         f.Get("cmbPSortCol").SetText("Region");
       },
       "You must select a name from each column"},
      {"same field twice",
       [](frmBenford& f) {
         // lstSSD 0 and 2 both pick entry 0, so one name is chosen twice.
         f.Get("chkSubsetTests", 5).SetValue(Variant(1));
         f.Get("cmbPSortCol").SetText("Region");
         f.Get("lstSSD", 0).SetListIndex(0);
         f.Get("lstSSD", 1).SetListIndex(1);
         f.Get("lstSSD", 2).SetListIndex(0);
       },
       "You must select a different name from each column"},
  };
  for (const Case& c : cases) {
    // Clearing the record makes back() read only this case's message.
    ui.ClearRecord();
    auto form = Open();
    ASSERT_TRUE(form);
    c.set(*form);
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded()) << c.name;
    ASSERT_FALSE(ui.MessageTexts().empty()) << c.name;
    EXPECT_EQ(ui.MessageTexts().back(), c.message) << c.name;
    EXPECT_FALSE(Output()) << c.name;
    // Refusals keep the form loaded, so each case unloads it before opening the next.
    form->Unload();
  }
}

TEST_F(FrmBenfordTest, EmptyAmountsAreAskedAboutAndCountAsZero) {
  // C4 is the 0.5 row, now blank, so the column has exactly one empty cell.
  Fill({{Variant()}}, "C4");
  for (const MsgBoxResult answer : {MsgBoxResult::No, MsgBoxResult::Yes}) {
    ui.ClearRecord();
    // The queued answer replies to the empty-cell warning: No must stop with no sheet and the form
    // still open, Yes must go on with the blank counted as zero.
    ui.QueueAnswer(answer);
    auto form = Open();
    ASSERT_TRUE(form);
    form->Get("chkProfile").SetValue(Variant(1));
    form->Run("cmdDone");
    ASSERT_FALSE(ui.MessageTexts().empty());
    EXPECT_EQ(ui.MessageTexts().front(),
              "Warning: There are 1 empty/blank cell values in column Amount. Would you like to continue?");
    if (answer == MsgBoxResult::No) {
      EXPECT_FALSE(Output());
      EXPECT_TRUE(form->IsLoaded());
      form->Unload();
      continue;
    }
    ASSERT_TRUE(Output());
    // "Items = 0.00" holds the blank.
    EXPECT_EQ(Output()->GetText(6, 2), "Items = 0.00");
    EXPECT_EQ(Output()->GetText(6, 3), "1");
  }
}

TEST_F(FrmBenfordTest, MoreThanAThousandSubsetsWriteNothing) {
  // A header plus 1001 rows with distinct keys 2 to 1002 gives 1001 one-row subsets, one over the
  // limit.
  Block rows(1002, 2);
  rows(1, 1) = Variant("Key");
  rows(1, 2) = Variant("Amount");
  for (std::int32_t r = 2; r <= 1002; ++r) {
    rows(r, 1) = Variant(static_cast<double>(r));
    rows(r, 2) = Variant(static_cast<double>(r * 3));
  }
  sheet->UsedRange().Clear();
  sheet->Range("A1").Resize(1002, 2).SetValues(rows);
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("lstColumns").SetListIndex(1);
  form->Get("chkSubsetTests", 3).SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Key");
  form->Run("cmdDone");
  EXPECT_EQ(ui.MessageTexts().back(), "You may only test on up to 1000 subsets. Your data contains 1001 subsets.");
  EXPECT_FALSE(Output());
  // One subset fewer runs.
  sheet->Range("A1002:B1002").Clear();
  ui.ClearRecord();
  form->Run("cmdDone");
  ASSERT_TRUE(Output());
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_GT(RowStarting("Subset # 1000: "), 0);
}

TEST_F(FrmBenfordTest, OutputStopsAtRow64500AndSaysHowManySubsetsFit) {
  Block rows(2001, 2);
  rows(1, 1) = Variant("Key");
  rows(1, 2) = Variant("Amount");
  for (std::int32_t r = 2; r <= 2001; ++r) {
    // r % 1000 over r = 2 to 2001 gives each key 0 to 999 exactly twice, so 1000 subsets stay
    // inside the subset limit.
    rows(r, 1) = Variant(static_cast<double>(r % 1000));
    rows(r, 2) = Variant(static_cast<double>(r * 7));
  }
  sheet->UsedRange().Clear();
  sheet->Range("A1").Resize(2001, 2).SetValues(rows);
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("lstColumns").SetListIndex(1);
  form->Get("chkTests", 3).SetValue(Variant(1));       // 906 rows a block
  form->Get("chkSubsetTests", 3).SetValue(Variant(1));  // RSF: 3 rows
  form->Get("cmbPSortCol").SetText("Key");
  form->Run("cmdDone");
  ASSERT_TRUE(Output());
  // 909 rows a subset: the 71st starts on row 63,631 and its digit block passes row 64,500, so
  // its RSF is not written: 70 subsets are complete.
  EXPECT_EQ(ui.MessageTexts().back(), "There is only enough room for 70 subsets in the target worksheet");
  // The 71st subset's caption is still written though its blocks do not finish, and nothing
  // follows it.
  EXPECT_GT(RowStarting("Subset # 71: "), 0);
  EXPECT_EQ(RowStarting("Subset # 72: "), 0);
  EXPECT_LT(Output()->UsedArea().row2, 65534);
}

// Test index 2 is the first-two-digits test, with 90 rows for 10 to 99; condensing keeps the first
// and last few rows visible and hides the middle.
TEST_F(FrmBenfordTest, CondensedTablesHideTheirMiddleRowsUnlessAppended) {
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkTests", 2).SetValue(Variant(1));
  form->Get("chkCondensed").SetValue(Variant(1));
  form->Run("cmdDone");
  const host::WorksheetPtr out = Output();
  ASSERT_TRUE(out);
  // Row 4 holds 10: 13 is on row 7, 96 on row 90.
  EXPECT_EQ(out->GetText(7, 1), "[hidden rows]");
  EXPECT_EQ(out->GetText(90, 1), "[hidden rows]");
  // Only rows 8 to 89 are hidden; the marker rows 7 and 90 stay visible.
  EXPECT_FALSE(out->RowHidden(7));
  EXPECT_TRUE(out->RowHidden(8));
  EXPECT_TRUE(out->RowHidden(89));
  EXPECT_FALSE(out->RowHidden(90));

  // Activating the source makes the form analyze Sales again, and the queued choice sends output
  // to the existing sheet.
  sheet->Activate();
  ui.QueueSheet(SheetChoice::Existing(book->Name(), kOutput));
  auto again = Open();
  ASSERT_TRUE(again);
  again->Get("chkTests", 2).SetValue(Variant(1));
  again->Get("chkCondensed").SetValue(Variant(1));
  again->Get("chkAppendOutputToSheet").SetValue(Variant(1));
  again->Run("cmdDone");
  EXPECT_FALSE(again->IsLoaded());
  const std::int32_t second = out->UsedArea().row2 - 94;  // 3 header rows, 90 rows, MAD, conformity
  EXPECT_EQ(out->GetText(second, 1), "Digital Analysis: First Two Digits Test for Amount");
  // The appended block must have no hidden rows, since condensing does not apply when appending.
  for (std::int32_t r = second; r <= out->UsedArea().row2; ++r) EXPECT_FALSE(out->RowHidden(r)) << r;
}

TEST_F(FrmBenfordTest, CancelKeepsTheSubsetsDone) {
  // The ui reports a cancel after two progress polls; the expectations show that lands after
  // East's subset is written.
  ui.CancelAfterPolls(2);
  auto form = Open();
  ASSERT_TRUE(form);
  form->Get("chkSubsetTests", 3).SetValue(Variant(1));
  form->Get("cmbPSortCol").SetText("Region");
  form->Run("cmdDone");
  ASSERT_TRUE(Output());
  EXPECT_GT(RowStarting("Subset # 1: "), 0);
  EXPECT_EQ(RowStarting("Subset # 2: "), 0);
  EXPECT_EQ(ui.MessageTexts().back(), "Cancelled: the output holds the tests done before the cancel.");
}

TEST(BenfordRoundNumbersDialog, KeepsDigitsAndBackspaceOnly) {
  // Only digits and code 8 (backspace) pass; '.' and '-' are refused, so a typed multiple can only
  // be a whole non-negative number.
  EXPECT_TRUE(frmBenfordRoundNumbers::AcceptsKey('0'));
  EXPECT_TRUE(frmBenfordRoundNumbers::AcceptsKey('9'));
  EXPECT_TRUE(frmBenfordRoundNumbers::AcceptsKey(8));
  EXPECT_FALSE(frmBenfordRoundNumbers::AcceptsKey('.'));
  EXPECT_FALSE(frmBenfordRoundNumbers::AcceptsKey('-'));
}

}  // namespace
}  // namespace tf::test
