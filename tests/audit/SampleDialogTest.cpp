/*
 * Drives the sampling dialogs through the scripted Ui on the fixture's Sales sheet. Each test
 * loads a form, types into its controls by name and runs a command button, then reads back the
 * sheets, cell comments and Ui messages it produced. The random tab is checked for refused
 * options, for drawing each row of a range once, for repeating with a seed and for keeping a
 * prefix on cancel. The monetary unit tab writes a sample that the evaluation tab then reads back.
 * The two planning forms compute, validate and print plans and hand their results back to the
 * sample dialog that opened them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "SamplingFixture.h"
#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/ScriptBuffer.h"
#include "audit/SamplingForms.h"
#include "audit/frmMUSPlan.h"
#include "audit/frmRSPlan.h"
#include "audit/frmRandomSample.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

// SetUp leaves a header in row 1 and ten items in rows 2 to 11, so 2 to 11 is the only range the
// random tab accepts. The amounts sum to 6,600 monetary units.
class SampleDialogTest : public SamplingTest {
 protected:
  void SetUp() override {
    SamplingTest::SetUp();
    // The forms are registered before any test opens one; the hand-off test later looks the
    // planning forms up by name among the loaded forms.
    RegisterSamplingForms();
    // Ten invoices; the 2,500 item is at least twice an interval of 1,000.
    Fill({{"Id", "Amount", "Note"}, {1, 100, "a"},  {2, 2500, "b"}, {3, 50, "c"},  {4, 900, "d"}, {5, 400, "e"},
          {6, 1200, "f"},           {7, 30, "g"},   {8, 700, "h"},  {9, 80, "i"},  {10, 640, "j"}});
  }
  // Forms left open by a test are unloaded first, while the base teardown has not yet cleared the
  // host application.
  void TearDown() override {
    Form::UnloadAll();
    SamplingTest::TearDown();
  }
  // Every call makes a new dialog, so what it preselects depends on the sheet that is active at
  // that moment.
  std::shared_ptr<frmRandomSample> Open() {
    auto form = std::make_shared<frmRandomSample>();
    form->Load();
    EXPECT_TRUE(form->Initialize());
    return form;
  }
  // Runs the random tab; true when the dialog closed (the sample was written).
  bool RunRandom(const char* n, const char* low, const char* high, const char* seed) {
    auto form = Open();
    form->Get("txtNoItems").SetText(n);
    form->Get("txtLow").SetText(low);
    form->Get("txtHigh").SetText(high);
    form->Get("txtSeed").SetText(seed);
    form->Run("cmdDone");
    // A successful run writes a new sample sheet. Reactivating Sales makes the next dialog opened
    // here sample the source again.
    sheet->Activate();
    return !form->IsLoaded();
  }
  // Gives an empty Block when no sheet has that name, so a missing output shows as zero rows
  // rather than a crash.
  Block Sheet(const std::string& name) {
    host::WorksheetPtr out = book->FindWorksheet(name);
    return out ? out->GetValues(out->UsedArea()) : Block();
  }
};

TEST_F(SampleDialogTest, RandomTabRefusesBadOptionsAndLeavesTheBookAlone) {
  // Each case breaks one rule: the header row, a row past 11, a range of one row, a seed of zero
  // or below, zero items, and 5 items asked from rows 8 to 11, which hold only 4.
  const struct { const char *n, *low, *high, *seed, *message; } cases[] = {
      {"3", "1", "11", "5", "You must sample between rows 2 and 11"},  // the header row cannot be sampled
      {"3", "2", "12", "5", "You must sample between rows 2 and 11"},
      {"3", "6", "6", "5", "The sample end row must be greater than the start row"},
      {"3", "2", "11", "0", "The seed must be positive."},
      {"3", "2", "11", "-4", "The seed must be positive."},
      {"0", "2", "11", "5", "The # of sample items must be between 1 and 11"},
      {"5", "8", "11", "5", "There are not enough rows in your sampling range to produce a sample of 5 items"},
  };
  for (const auto& c : cases) {
    const std::size_t before = ui.Messages().size();
    // A refused run leaves the dialog loaded and adds exactly one message.
    EXPECT_FALSE(RunRandom(c.n, c.low, c.high, c.seed)) << c.message;
    ASSERT_EQ(ui.Messages().size(), before + 1);
    EXPECT_EQ(ui.Messages().back().text, c.message);
  }
  // No sample sheet is written for any refused case.
  EXPECT_EQ(book->WorksheetCount(), 1);
}

// Ten items over rows 2 to 11 equal the size of the range, so every row must appear exactly once.
// Column 4 numbers the draws 1 to 10, and column 5 names the source row, whose cells are copied
// from column 1 on.
TEST_F(SampleDialogTest, RandomTabDrawsEveryRowOfTheRangeOnceAndRepeatsWithTheSeed) {
  ASSERT_TRUE(RunRandom("10", "2", "11", "42"));
  const Block first = Sheet("Sample Of Sales");
  ASSERT_EQ(first.Rows(), 11);
  EXPECT_EQ(first(1, 4), Variant("SampleSequence"));
  EXPECT_EQ(first(1, 5), Variant("OriginalRow"));
  std::set<double> rows;
  for (std::int32_t r = 2; r <= 11; ++r) {
    EXPECT_EQ(first(r, 4), Variant(static_cast<double>(r - 1)));
    const double original = first(r, 5).Number();
    rows.insert(original);
    EXPECT_EQ(first(r, 1), At(sheet, ("A" + std::to_string(static_cast<int>(original))).c_str()));  // the row's cells
  }
  EXPECT_EQ(rows.size(), 10u);
  // The comment on A1 records the options and the number of rows written.
  EXPECT_EQ(ReadCellComment(book->FindWorksheet("Sample Of Sales")->Range("A1")),
            "Tallyframe Random Sample\nFrom Sales\nItems 10\nStartRow 2\nEndRow 11\nSeed 42\n# Rows: 10");
  // A second and third sample get the suffixes (1) and (2) because the name is taken. The same
  // seed and range must give the same source rows.
  ASSERT_TRUE(RunRandom("4", "3", "9", "42"));
  ASSERT_TRUE(RunRandom("4", "3", "9", "42"));
  const Block a = Sheet("Sample Of Sales(1)"), b = Sheet("Sample Of Sales(2)");
  ASSERT_EQ(a.Rows(), 5);
  ASSERT_EQ(b.Rows(), 5);
  for (std::int32_t r = 2; r <= 5; ++r) EXPECT_EQ(a(r, 5), b(r, 5));
}

TEST_F(SampleDialogTest, ACancelledRandomDrawWritesTheItemsDrawnBeforeIt) {
  // Column A is overwritten with 20,000 items so that a draw of 15,000 needs several progress
  // polls.
  Block rows(20001, 1);
  rows(1, 1) = Variant("Id");
  for (std::int32_t r = 2; r <= 20001; ++r) rows(r, 1) = Variant(static_cast<double>(r));
  sheet->Range("A1").Resize(20001, 1).SetValues(rows);
  ui.CancelAfterPolls(2);  // one progress step, then the cancel
  // The dialog still closes after a cancel: it writes the partial sample instead of discarding it.
  ASSERT_TRUE(RunRandom("15000", "2", "20001", "3"));
  EXPECT_GE(ui.StatusPolls(), 2);
  const Block part = Sheet("Sample Of Sales");
  ASSERT_GT(part.Rows(), 1);
  ASSERT_LT(part.Rows(), 15001);
  // The kept count excludes the header row, and both the message and the cell comment must report
  // it.
  const std::int32_t kept = part.Rows() - 1;
  EXPECT_EQ(ui.Messages().back().text,
            "Cancelled: the sample holds the " + std::to_string(kept) + " items drawn before the cancel.");
  const std::string comment = ReadCellComment(book->FindWorksheet("Sample Of Sales")->Range("A1"));
  EXPECT_NE(comment.find("# Rows: " + std::to_string(kept)), std::string::npos) << comment;
  // With the cancel switched off, the same seed must draw all 15,000 items. The cancelled sheet
  // has to match the start of that full draw.
  ui.CancelAfterPolls(0);
  ASSERT_TRUE(RunRandom("15000", "2", "20001", "3"));
  const Block full = Sheet("Sample Of Sales(1)");
  ASSERT_EQ(full.Rows(), 15001);
  for (std::int32_t r = 2; r <= part.Rows(); ++r) ASSERT_EQ(part(r, 3), full(r, 3)) << r;  // a prefix of the full draw
}

TEST_F(SampleDialogTest, MonetaryUnitTabHitsALargeItemTwiceAndTheEvaluationReadsItBack) {
  auto form = Open();
  form->Get("optTab", frmRandomSample::kMUSTab).SetValue(Variant(true));
  form->Get("cmbColumns").SetText("Amount");
  // An interval of 1,000 over 6,600 units gives six or seven hits depending on the seeded start.
  form->Get("txtSI").SetText("1000");
  form->Get("txtMUSSeed").SetText("3");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  const Block s = Sheet("Sample Of Sales");
  // 6,600 units at an interval of 1,000: six or seven hits depending on the start.
  ASSERT_GE(s.Rows(), 7);
  EXPECT_EQ(s(1, 4), Variant("musBookValue"));
  EXPECT_EQ(s(1, 13), Variant("musCellUpperBoundValue"));
  int onLarge = 0;
  for (std::int32_t r = 2; r <= s.Rows(); ++r) {
    // Column 11 holds the source row, and row 3 of Sales is the 2,500 item. Each hit on that item
    // is written as its own row.
    if (s(r, 11) == Variant(3.0)) {
      ++onLarge;
      EXPECT_EQ(s(r, 2), Variant(2500));
    }
  }
  EXPECT_EQ(onLarge, 2);  // each hit its own row, the same source row
  const std::string comment = ReadCellComment(book->FindWorksheet("Sample Of Sales")->Range("A1"));
  // The comparison stops before the row count, because the count depends on the start.
  EXPECT_EQ(comment.substr(0, comment.find("\n# Rows")),
            "Tallyframe Monetary Unit Sample\nFrom Sales\nOn Amount\nItems 10\nSampling Interval 1000\nSeed 3\n"
            "Selection Method Fixed Interval");

  // The sample sheet is active: the evaluation preselects its book and audited columns.
  host::WorksheetPtr sample = book->FindWorksheet("Sample Of Sales");
  sample->Activate();
  // Only the first hit whose book value is at most the interval has its audited value halved, so
  // exactly one error is made, with taint .5. Every other hit is audited at its book value.
  std::int32_t wrong = 0;  // one overstatement of an item below the interval: taint .5
  for (std::int32_t r = 2; r <= s.Rows(); ++r) {
    const bool small = s(r, 4).Number() <= 1000 && wrong == 0;
    if (small) wrong = r;
    sample->Cell(r, 5).SetValue(Variant(small ? s(r, 4).Number() / 2 : s(r, 4).Number()));
  }
  ASSERT_GT(wrong, 0);
  // The new dialog opens while the sample sheet is active, so it picks the sample's book and
  // audited columns itself.
  auto eval = Open();
  EXPECT_EQ(eval->Get("cmbBVCol").Text(), "musBookValue");
  EXPECT_EQ(eval->Get("cmbAVCol").Text(), "musAuditedValue");
  eval->Get("optTab", frmRandomSample::kEvaluationTab).SetValue(Variant(true));
  eval->Get("txtEvalSI").SetText("");
  eval->Run("cmdDone");
  // An empty interval is refused with a message, and the dialog stays loaded so the same form can
  // be run again.
  EXPECT_EQ(ui.Messages().back().text, "The sampling interval must be positive.");
  eval->Get("txtEvalSI").SetText("1000");
  eval->Get("cmbRisks").SetText("10%");
  eval->Run("cmdDone");
  ASSERT_FALSE(eval->IsLoaded());
  const Block e = Sheet("Evaluation Of Sample Of Sales");
  ASSERT_GE(e.Rows(), 4);
  // Row 3 is the single error row (.5 x 1,000 = 500) and row 4 is already the totals row, which
  // proves no other error was found.
  EXPECT_EQ(e(3, 7), Variant(500.0));  // Round(.5 x 1,000, 2)
  EXPECT_EQ(e(4, 1), Variant("Totals"));
}

TEST_F(SampleDialogTest, PlanningDialogsShowThePlan) {
  auto musForm = std::make_shared<frmMUSPlan>();
  frmMUSPlan& mus = *musForm;
  mus.Load();
  mus.Initialize();
  mus.Get("txtPopulation").SetText("1,000,000");
  mus.Get("txtMateriality").SetText("50000");
  mus.Get("txtExpected").SetText("10000");
  mus.Get("cmbRisks").SetText("5%");
  // At 5% the interval is (50,000 - 10,000 x 1.6) / 3.00 = 11,333.33, shown rounded as 11,333.
  // Basic precision is 3.00 x 11,333.33 = 34,000. The population over the interval is about 88.2,
  // shown as 88.
  mus.Run("cmdCalculate");
  EXPECT_EQ(mus.Get("txtSamplingInterval").Text(), "11,333");
  EXPECT_EQ(mus.Get("txtBP").Text(), "34,000.00");
  EXPECT_EQ(mus.Get("txtSampleSize").Text(), "88");
  const struct { const char *population, *materiality, *expected, *message; } refused[] = {
      {"0", "10", "0", "Invalid population value (must be > 0)"},
      {"1000", "500", "0", "Invalid materiality value (must be > 0 and less than half the population value)"},
      {"", "-1", "0", "Invalid materiality value (must be > 0)"},
      {"1000", "100", "50", "Invalid expected misstatement value (must be >= 0 and less than half the materiality value)"},
  };
  // Compute is called without a form and returns the message text of the first check that fails.
  // Materiality 500 is not less than half of 1,000, and expected 50 is not less than half of 100.
  // An empty population still lets materiality be checked.
  for (const auto& c : refused) {
    frmMUSPlan::Plan plan;
    const auto problem = frmMUSPlan::Compute(c.population, c.materiality, c.expected, 5, plan);
    ASSERT_TRUE(problem) << c.message;
    EXPECT_EQ(*problem, c.message);
  }
  frmMUSPlan::Plan plan;
  // An empty population is not an error: the plan is computed with no sample size, shown as n/a.
  ASSERT_FALSE(frmMUSPlan::Compute("", "50000", "0", 5, plan));
  EXPECT_EQ(plan.sampleSizeText, "n/a");

  auto rsForm = std::make_shared<frmRSPlan>();
  frmRSPlan& rs = *rsForm;
  rs.Load();
  rs.Initialize();
  rs.Get("txtEER").SetText("0");
  rs.Get("txtTDR").SetText("5");
  rs.Get("cmbRisks").SetText("5%");
  rs.Run("cmdCalculate");
  // With no expected errors, a tolerable rate of 5% and 5% risk, the size is 59. The grid's first
  // data row then carries an upper limit of 0.0500.
  EXPECT_EQ(rs.Get("txtSampleSize").Text(), "59");
  const Control& grid = rs.Get("grdResults");
  ASSERT_EQ(grid.Rows(), 7);  // header, 0 .. 0 + 5 errors
  EXPECT_EQ(grid.TextMatrix(1, 2), "0.0500");
  EXPECT_EQ(rs.Get("lblConclusion").Caption(),
            "If 0 errors are found then there is a 95% certainty that the population rate does not exceed 0.0500");
  rs.Get("txtEER").SetText("26");
  rs.Run("cmdCalculate");
  // 26% is above the 25% cap on the expected error rate.
  EXPECT_EQ(ui.Messages().back().text, "Invalid expected error rate (must be >= 0 and <= 25%)");
}

TEST_F(SampleDialogTest, TheAttributePlanRowIsChosenByItsErrorsAndPrintedAsShown) {
  auto rs = std::make_shared<frmRSPlan>();
  rs->Load();
  rs->Initialize();
  rs->Get("txtEER").SetText("0");
  rs->Get("txtTDR").SetText("5");
  rs->Get("cmbRisks").SetText("5%");
  const std::string third = "If 2 errors are found then there is a 95% certainty that the population rate does not exceed ";
  // Counts above the grid's rows, negative, fractional or non-numeric counts are all refused. Each
  // one leaves Result empty.
  for (const char* refused : {"6", "-1", "1.5", "x"}) {  // the grid holds 0 .. 5 errors
    rs->Get("txtErrors").SetText(refused);
    rs->Run("cmdCalculate");
    EXPECT_EQ(ui.Messages().back().text, "The number of errors found must be a whole number from 0 to 5 (the rows of the grid).");
    EXPECT_FALSE(rs->Result()) << refused;
  }
  rs->Get("txtErrors").SetText("2");
  rs->Run("cmdCalculate");
  ASSERT_TRUE(rs->Result());
  // Grid row 1 is zero errors, so row 3 holds the limit for two errors, and the conclusion must
  // quote that text as shown.
  const std::string limit = rs->Get("grdResults").TextMatrix(3, 2);
  EXPECT_EQ(rs->Get("lblConclusion").Caption(), third + limit);
  // Typing a count after a calculation updates the conclusion at once, without another
  // cmdCalculate.
  rs->Get("txtErrors").SetText("4");  // typed after the calculation: that row at once
  EXPECT_EQ(rs->Get("lblConclusion").Caption().substr(0, 4), "If 4");
  rs->SelectRow(1);  // a row chosen in the grid shows in the box, so the settings keep it
  EXPECT_EQ(rs->Get("txtErrors").Text(), "1");
  // The emitted control lines must carry the txtErrors value "1" set by the grid selection, so
  // saved settings restore that row.
  ScriptBuffer buffer;
  buffer.Start();
  rs->EmitControlLines(buffer);
  bool kept = false;
  for (const std::string& line : buffer.CompletedLines()) kept = kept || (line.find("txtErrors") != std::string::npos && line.find("\"1\"") != std::string::npos);
  EXPECT_TRUE(kept);

  rs->Get("txtErrors").SetText("2");
  rs->Run("cmdPrint");
  const Block printed = Sheet("Attribute Plan Print");
  ASSERT_GT(printed.Rows(), 10);
  EXPECT_EQ(printed(1, 1), Variant("Attribute Sampling Plan"));
  std::vector<std::string> lines;
  for (std::int32_t r = 1; r <= printed.Rows(); ++r) {
    std::string line;
    // Cells are joined with "|", so empty trailing cells show as trailing bars in the expected
    // lines.
    for (std::int32_t c = 1; c <= printed.Cols(); ++c) line += (c > 1 ? "|" : "") + printed(r, c).Text();
    lines.push_back(line);
  }
  const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Sample Size|59|")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("Risk|5%|"));
  EXPECT_TRUE(has("# of Errors|Beta Risk|Upper Error Limit"));
  // The beta risk is taken from the grid's own text, so the print must copy the shown value rather
  // than recompute it.
  EXPECT_TRUE(has("0|" + rs->Get("grdResults").TextMatrix(1, 1) + "|0.0500"));  // the grid's texts, four decimals kept
  EXPECT_TRUE(has("Errors Found|2|"));
  EXPECT_TRUE(has(third + limit + "||"));
}

TEST_F(SampleDialogTest, ThePlanHandsItsResultToTheSampleDialog) {
  auto form = Open();
  // cmdCalculate opens the MUS planning form, which the test then finds among the loaded forms by
  // name.
  form->Run("cmdCalculate");
  auto plan = std::dynamic_pointer_cast<frmMUSPlan>(Form::FindLoaded("frmMUSPlan"));
  ASSERT_TRUE(plan);
  plan->Get("txtMateriality").SetText("50000");
  plan->Get("txtExpected").SetText("10000");
  plan->Get("cmbRisks").SetText("5%");
  plan->Run("cmdDone");
  EXPECT_FALSE(plan->IsLoaded());
  // cmdDone closes the plan and writes the interval with two decimals and no separators, unlike
  // the plan's own 11,333.
  EXPECT_EQ(form->Get("txtSI").Text(), "11333.33");
  form->Run("cmdCalculateRS");
  auto rs = Form::FindLoaded("frmRSPlan");
  ASSERT_TRUE(rs);
  rs->Get("txtEER").SetText("0");
  rs->Get("txtTDR").SetText("10");
  rs->Run("cmdDone");
  // No expected errors at a 10% tolerable rate gives a sample of 29, and that size is written back
  // into the item count.
  EXPECT_EQ(form->Get("txtNoItems").Text(), "29");
}

}  // namespace
}  // namespace tf::test
