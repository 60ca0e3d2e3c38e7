// tallyframe plan, and the sample dialog through tallyframe run: plans printed as the dialogs
// show them, samples saved, refusals that save nothing, and a recorded plan and sample that
// replay to the same sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "TestPaths.h"

namespace tf::test {
namespace {

// Each test points TALLYFRAME_HOME at the build tree's data folder and names the source tree's
// sample workbook, which the runs read and never overwrite (results go to -o files).
class SamplingCommandsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    runner.SetEnv("TALLYFRAME_HOME", std::string(tf::test::BinaryDir()) + "/data");
    sample = std::string(tf::test::SourceDir()) + "/data/sample.xlsx";
  }
  // The fixed seed 11 makes every run of these options pick the same rows, which is what lets the
  // replay test compare a direct sample with a replayed one.
  std::vector<std::string> MusSample() const {
    return {"--sheet", "Invoices", "--set", "optTab(1)=True", "--set", "cmbColumns=Amount", "--set", "txtSI=250000",
            "--set", "txtMUSSeed=11"};
  }
  // head is taken by value, so the caller's list is extended as a copy and returned.
  std::vector<std::string> Args(std::vector<std::string> head, const std::vector<std::string>& tail) const {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
  std::string sample;
};

TEST_F(SamplingCommandsTest, PlansPrintWhatTheDialogsShow) {
  ProgramResult r = Run({"plan", "mus", "--population", "1000000", "--materiality", "50000", "--expected", "10000",
                         "--risk", "5"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Sampling Interval: 11,333\nBasic Precision: 34,000.00\nApproximate Sample Size: 88\n")) << r.out;
  // The risk is accepted with or without its percent sign; with no errors found, the certainty
  // printed is 90%, matching the 10% risk.
  r = Run({"plan", "attribute", "--expected", "0", "--tolerable", "10", "--risk", "10%"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Sample Size: 22\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "If 0 errors are found then there is a 90% certainty")) << r.out;
  // Refusals: a risk outside the list names the choices; a bad value gives the dialog's message.
  r = Run({"plan", "mus", "--materiality", "50000", "--risk", "7"});
  // A risk outside the fixed list is a usage error (2), while a value the plan itself rejects
  // below is a refusal (1).
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "--risk 7 is not one of 1, 5, 10, 15, 20")) << r.err;
  r = Run({"plan", "mus", "--population", "1000", "--materiality", "600", "--risk", "5"});
  // 600 is more than half of 1000, so materiality is refused.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Invalid materiality value (must be > 0 and less than half the population value)")) << r.err;
  r = Run({"plan", "attribute", "--expected", "30", "--tolerable", "5", "--risk", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Invalid expected error rate (must be >= 0 and <= 25%)")) << r.err;
  EXPECT_EQ(Run({"plan", "mus", "--risk", "5"}).status, 2);  // no materiality
  // --errors chooses the row whose conclusion is printed; a row the table lacks names the range.
  r = Run({"plan", "attribute", "--tolerable", "5", "--risk", "5", "--errors", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "If 3 errors are found then there is a 95% certainty")) << r.out;
  r = Run({"plan", "attribute", "--tolerable", "5", "--risk", "5", "--errors", "30"});
  // The table for these settings has rows for 0 to 5 errors, so 30 is refused, and the message
  // gives that range.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "must be a whole number from 0 to 5")) << r.err;
  // The dialog chooses the row the same way and prints the plan as shown.
  r = Run({"run", sample, "RSPlan", "--set", "txtTDR=5", "--set", "txtErrors=2", "--press", "cmdPrint", "--press",
           "cmdDone", "--print"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Attribute Sampling Plan")) << r.out;
  EXPECT_TRUE(Has(r.out, "If 2 errors are found then there is a 95% certainty")) << r.out;
  r = Run({"plan", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.out, "usage: tallyframe plan attribute"));
}

TEST_F(SamplingCommandsTest, SamplesAreSavedAndRefusalsSaveNothing) {
  const std::string out = runner.Path("out.xlsx");
  ProgramResult r = Run(Args({"run", sample, "RandomSample"}, Args(MusSample(), {"-o", out})));
  ASSERT_EQ(r.status, 0) << r.err;
  // Column 18 of the sample sheet starts with the musOriginalRow header, and more than ten rows
  // show that a sample was drawn.
  const std::vector<std::string> rows = SavedColumn(out, "Sample Of Invoices", 18);  // musOriginalRow
  ASSERT_GT(rows.size(), 10u);
  EXPECT_EQ(rows[0], "musOriginalRow");
  const std::string refused = runner.Path("refused.xlsx");
  // A seed of 0 is refused by the dialog (status 1), and the -o file is never created.
  r = Run({"run", sample, "RandomSample", "--sheet", "Invoices", "--set", "txtNoItems=5", "--set", "txtSeed=0", "-o",
           refused});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "The seed must be positive.")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(refused));
  // A column that is not numeric is a usage error (2), and the message names the allowed columns,
  // Amount among them.
  r = Run({"run", sample, "RandomSample", "--sheet", "Invoices", "--set", "cmbColumns=Vendor", "-o", refused});
  EXPECT_EQ(r.status, 2);  // not a numeric column: the choices are named
  EXPECT_TRUE(Has(r.err, "Amount")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(refused));
}

TEST_F(SamplingCommandsTest, ARecordedPlanAndSampleReplay) {
  // Recording starts here, each later run with --record Sampling adds to it, and --stop writes
  // data/Sampling.tallyframe.
  ASSERT_EQ(Run({"record", "Sampling"}).status, 0);
  ProgramResult r = Run({"run", sample, "MUSPlan", "--set", "txtMateriality=50000", "--set", "txtExpected=10000",
                         "--set", "cmbRisks=5%", "--press", "cmdCalculate", "--press", "cmdDone", "--record", "Sampling"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string direct = runner.Path("direct.xlsx");
  r = Run(Args({"run", sample, "RandomSample"}, Args(MusSample(), {"--record", "Sampling", "-o", direct})));
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"record", "--stop", "Sampling"}).status, 0);
  const std::string text = ProgramRunner::Read(runner.Path("data/Sampling.tallyframe"));
  // The plan is recorded as a call taking the risk, the materiality and the expected error, in
  // that order.
  EXPECT_TRUE(Has(text, "musSamplingInterval(1) = tally.MUSamplingInterval(5, 50000, 10000)")) << text;
  const std::string replayed = runner.Path("replayed.xlsx");
  r = Run({"macro", sample, "Sampling", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  // Because the seed is fixed, the replayed sheet should match the direct one column for column.
  for (std::int32_t col : {1, 6, 11, 18, 19}) {
    EXPECT_EQ(SavedColumn(replayed, "Sample Of Invoices", col), SavedColumn(direct, "Sample Of Invoices", col)) << col;
  }
}

}  // namespace
}  // namespace tf::test

namespace tf::test {
namespace {

TEST_F(SamplingCommandsTest, ARecordedStratificationReplaysItsBandGrid) {
  ASSERT_EQ(Run({"record", "Strata"}).status, 0);
  const std::string direct = runner.Path("strata.xlsx");
  // cmdAutoFill asks a question, which --answer 5 answers, so the grid is filled with five bands
  // before cmdDone.
  ProgramResult r = Run({"run", sample, "Stratify", "--sheet", "Invoices", "--set", "lstTotals=Amount", "--set",
                         "lstTotals1=Amount", "--press", "cmdAutoFill", "--answer", "5", "--press", "cmdDone",
                         "--record", "Strata", "-o", direct});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"record", "--stop", "Strata"}).status, 0);
  const std::string text = ProgramRunner::Read(runner.Path("data/Strata.tallyframe"));
  // The band grid is recorded under its own section heading, followed by one cell assignment per
  // grid value.
  EXPECT_TRUE(Has(text, "' ----- Tallyframe: Set band intervals")) << text;
  EXPECT_TRUE(Has(text, "Frm.Grid.TextMatrix(6, 2) = ")) << text;  // the fifth band's upper limit
  const std::string replayed = runner.Path("replayed.xlsx");
  r = Run({"macro", sample, "Strata", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  // Each of the six columns must match the direct run in both length and content.
  for (std::int32_t col = 1; col <= 6; ++col) {
    const auto saved = SavedColumn(direct, "Stratified Invoices", col);
    EXPECT_EQ(saved.size(), 9u);  // header, below, five bands, above, totals
    EXPECT_EQ(SavedColumn(replayed, "Stratified Invoices", col), saved) << col;
  }
}

}  // namespace
}  // namespace tf::test
