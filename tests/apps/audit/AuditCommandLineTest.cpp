// tallyframe run ... Benford on data/sample.xlsx: its controls under --help, results printed and
// saved, refusals that save nothing, and a recorded step that replays to the same sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "apps/ProgramRunner.h"

namespace {

class AuditCommandLine : public ::testing::Test {
 protected:
  // Takes words already split, unlike the analysis test's Run, so values with blanks need no
  // quoting.
  tf::test::ProgramResult Run(std::vector<std::string> args) { return runner.Run(args); }
  static std::string Sample() { return std::string(tf::test::SourceDir()) + "/data/sample.xlsx"; }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
  std::string Out() const { return runner.Path("out.xlsx"); }
  // The result sheet of a saved workbook as .csv text.
  std::string Sheet(const std::string& book, const std::string& sheet) {
    const std::string csv = runner.Path("sheet.csv");
    const tf::test::ProgramResult r = Run({"convert", book, csv, "--sheet", sheet});
    EXPECT_EQ(r.status, 0) << r.err;
    return tf::test::ProgramRunner::Read(csv);
  }

  tf::test::ProgramRunner runner;
};

TEST_F(AuditCommandLine, HelpListsTheControlsAndActsNot) {
  // -o is passed as well, yet --help writes nothing.
  const auto r = Run({"run", Sample(), "Benford", "--sheet", "Invoices", "--help", "-o", Out()});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* control : {"lstColumns", "chkProfile", "chkTests(5)", "chkSubsetTests(5)", "cmbTSortCol",
                              "chkCondensed", "chkChart", "txtMultiples(5)", "lstSSD(2)", "empty/blank"}) {
    EXPECT_TRUE(Has(r.out, control)) << control << "\n" << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(AuditCommandLine, ResultsArePrintedAndSaved) {
  // The subset test groups by Method. The printed header gives each subset's value and size, and
  // the item counts come from the sample data.
  auto r = Run({"run", Sample(), "Benford", "--sheet", "Invoices", "--set", "lstColumns=Amount", "--set",
                "chkTests(0)=1", "--set", "chkSubsetTests(3)=1", "--set", "cmbPSortCol=Method", "--set", "chkChart=1",
                "--print", "-o", Out()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "Digital Analysis: First Digit Test for Amount\nSubset # 1: Method=ACH (426 items)\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "MAD:")) << r.out;
  EXPECT_TRUE(Has(r.out, "Subset # 4: Method=Wire (341 items)")) << r.out;
  r = Run({"info", Out()});
  EXPECT_TRUE(Has(r.out, "Digital Analysis For Invoices")) << r.out;
}

TEST_F(AuditCommandLine, RefusalsSaveNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Each case's words follow run, the sample, Benford and --sheet Invoices, and -o Out() is added
  // after them.
  const Case cases[] = {
      {{"--set", "lstColumns=Amount"}, 1, "You have not selected any tests to perform."},
      {{"--set", "lstColumns=Vendor"}, 2, "Amount"},  // not a numeric column: the choices are named
      {{"--set", "lstColumns=Amount", "--set", "chkSubsetTests(2)=1", "--set", "cmbPSortCol=Method", "--set",
        "txtMultiples(0)=", "--set", "txtMultiples(1)=", "--set", "txtMultiples(2)=", "--set", "txtMultiples(3)=",
        "--set", "txtMultiples(4)=", "--set", "txtMultiples(5)="},
       1, "You have not entered any multiples"},
      {{"--set", "lstColumns=Amount", "--set", "chkSubsetTests(0)=1", "--set", "cmbPSortCol=InvoiceNo"}, 1,
       "You may only test on up to 1000 subsets. Your data contains 1508 subsets."},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"run", Sample(), "Benford", "--sheet", "Invoices"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("-o");
    args.push_back(Out());
    const auto r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.err;
    // Messages may come on either stream, so both are searched.
    EXPECT_TRUE(Has(r.out + r.err, c.says)) << c.says << "\n" << r.err;
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.says;
  }
}

TEST_F(AuditCommandLine, ARecordedRunReplaysToTheSameSheet) {
  const std::vector<std::string> options{"Benford", "--sheet", "Invoices", "--set", "lstColumns=Amount", "--set",
                                         "chkProfile=1", "--set", "chkTests(2)=1", "--set", "chkSubsetTests(2)=1",
                                         "--set", "chkSubsetTests(4)=1", "--set", "cmbPSortCol=Method", "--set",
                                         "txtMultiples(0)=500", "--set", "lstSSS(0)=Vendor", "--set",
                                         "lstSSS(1)=Amount", "--set", "lstSSS(2)=Approver", "--set", "chkCondensed=1"};
  // Record, the recorded run, the stop and the replay are separate processes. What joins them is
  // what the program keeps in the runner's scratch folders, so they must run in this order.
  ASSERT_EQ(Run({"record", "Digits"}).status, 0);
  std::vector<std::string> args{"run", Sample()};
  args.insert(args.end(), options.begin(), options.end());
  const std::string direct = runner.Path("direct.xlsx");
  args.insert(args.end(), {"--record", "Digits", "-o", direct});
  auto r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"record", "--stop", "Digits"}).status, 0);
  const std::string replayed = runner.Path("replayed.xlsx");
  // The replay runs on the untouched sample and saves to a second file, so the two sheets come
  // from independent runs.
  r = Run({"macro", Sample(), "Digits", "--sheet", "Invoices", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected = Sheet(direct, "Digital Analysis For Invoices");
  // Checks that the expected sheet holds results, so the equality below cannot pass on two equally
  // empty sheets.
  EXPECT_TRUE(Has(expected, "Round Number Test")) << expected.substr(0, 2000);
  EXPECT_EQ(Sheet(replayed, "Digital Analysis For Invoices"), expected);
}

TEST_F(AuditCommandLine, GapsOfAMaskedColumnAndARecordedReplay) {
  // The mask fixes the item's form, here a prefix and five digits, and txtStart(1) sets where the
  // sequence starts.
  const std::vector<std::string> options{"Gaps", "--sheet", "Invoices", "--set", "lstColumns=InvoiceNo", "--set",
                                         "txtMask=INV-#####", "--set", "txtStart(1)=10001", "--set",
                                         "chkRemoveOutOfRangeItems=1", "--set", "chkAddMissingItems=1"};
  ASSERT_EQ(Run({"record", "Sequence"}).status, 0);
  std::vector<std::string> args{"run", Sample()};
  args.insert(args.end(), options.begin(), options.end());
  const std::string direct = runner.Path("direct.xlsx");
  args.insert(args.end(), {"--print", "--record", "Sequence", "-o", direct});
  auto r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "3 items missing")) << r.out;
  EXPECT_TRUE(Has(r.out, "Items: INV-10314 - INV-10316")) << r.out;
  EXPECT_TRUE(Has(r.out, "Added: INV-10315")) << r.out;
  EXPECT_TRUE(Has(r.out, "41 missing, 0 duplicated items found.")) << r.out;
  // Values with the CR- prefix in the column do not show in the printed gaps.
  EXPECT_FALSE(Has(r.out, "CR-")) << r.out;
  ASSERT_EQ(Run({"record", "--stop", "Sequence"}).status, 0);
  const std::string replayed = runner.Path("replayed.xlsx");
  r = Run({"macro", Sample(), "Sequence", "--sheet", "Invoices", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  // The replayed and direct results are compared cell by cell as CSV text.
  EXPECT_EQ(Sheet(replayed, "Gaps Invoices"), Sheet(direct, "Gaps Invoices"));

  // Refused: the workbook stays unsaved.
  r = Run({"run", Sample(), "Gaps", "--sheet", "Invoices", "--set", "lstColumns=Amount", "--set", "txtIncrement=0", "-o",
           Out()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Invalid increment specified.")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

}  // namespace
