// tallyframe quickstats and tallyframe run ... Stats on data/sample.xlsx: what they print and
// their exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/ProgramRunner.h"

namespace {

class StatsCommandLine : public ::testing::Test {
 protected:
  struct Outcome {
    int status = -1;
    std::string out;  // standard output and standard error
  };
  // Runs the program; arguments are split at blanks, "quoted words" kept whole.
  Outcome Run(const std::string& args) {
    std::vector<std::string> all;
    std::string word;
    bool quoted = false, any = false;
    for (char c : args + " ") {
      if (c == '"') {
        quoted = !quoted;
        any = true;
      } else if (c == ' ' && !quoted) {
        if (any || !word.empty()) all.push_back(word);
        word.clear();
        any = false;
      } else {
        word += c;
      }
    }
    const tf::test::ProgramResult r = runner.Run(all);
    return {r.status, r.out + r.err};
  }
  static std::string Sample() { return std::string(TF_SOURCE_DIR) + "/data/sample.xlsx"; }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

  tf::test::ProgramRunner runner;
  const std::string& dir_ = runner.Folder();
};

TEST_F(StatsCommandLine, QuickStatsPrintsTheGroupsOfTheSelection) {
  Outcome r = Run("quickstats " + Sample() + " --sheet Sales --select I:I");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Tallyframe Quick Stats (Sales!I:I)\n  Total = 2,710,260.59\n  ----------------\n  Avg = "))
      << r.out;
  EXPECT_TRUE(Has(r.out, "\n  # = 2,001\n"));  // the header is one of the cells of a whole column
  EXPECT_TRUE(Has(r.out, "\n  # Text = 1\n  Min = Total\n  Max = Total\n"));

  r = Run("quickstats " + Sample() + " --sheet Invoices --select D2:D50");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "(Invoices!D2:D50)\n  # Dates = 49\n  Min Date = ")) << r.out;
}

TEST_F(StatsCommandLine, QuickStatsExitStatuses) {
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {Sample() + " --select A1:B4", 1, "is not one column of two or more cells"},
      {Sample() + " --select Q1:Q5", 1, "holds no number, date or text"},
      {Sample() + " --select B2", 1, "is not one column"},
      {Sample(), 2, "give the cells with --select"},
      {Sample() + " --select A:A --sheet Nowhere", 2, "has no sheet \"Nowhere\""},
      {Sample() + " --select A1:A:A", 2, "--select A1:A:A"},
      {Sample() + " --select A:A --bogus", 2, "unknown option --bogus"},
      {dir_ + "/missing.xlsx --select A:A", 3, "missing.xlsx"},
  };
  for (const Case& c : cases) {
    const Outcome r = Run("quickstats " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.args << "\n" << r.out;
  }
}

TEST_F(StatsCommandLine, StatsRunPrintsAndSavesItsResult) {
  Outcome r = Run("run " + Sample() + " Stats --sheet Sales --set lstColumns=Quantity,Total --print -o " + dir_ +
                  "/out.xlsx");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "ColumnName")) << r.out;
  EXPECT_TRUE(Has(r.out, "Quantity")) << r.out;
  EXPECT_TRUE(Has(r.out, "2,710,260.59"));  // NetValue of Total
  EXPECT_TRUE(Has(r.out, "Mean Value"));

  // The saved result sheet holds the statistics, columnwise: Total is column C.
  r = Run("quickstats " + dir_ + "/out.xlsx --sheet \"Stats Sales\" --select C2:C3");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Total = 5,420,521.18")) << r.out;  // NetValue + TotalPositive

  r = Run("run " + Sample() + " Stats --sheet Sales --print");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Has(r.out, "You have not selected any columns to analyze.")) << r.out;
  std::FILE* csv = std::fopen((dir_ + "/names.csv").c_str(), "w");
  ASSERT_NE(csv, nullptr);
  std::fputs("Name,City\nAnn,Oslo\nBob,Rome\n", csv);
  std::fclose(csv);
  r = Run("run " + dir_ + "/names.csv Stats");
  EXPECT_EQ(r.status, 1) << r.out;  // no numeric column: the dialog does not open
  EXPECT_TRUE(Has(r.out, "There are no numeric columns in the current worksheet.")) << r.out;
}

}  // namespace

namespace {

// A newcomer's first tries on the sample: the selected column is the one analysed, counts are
// whole numbers, and a list takes the header as the sheet shows it.
TEST_F(StatsCommandLine, ANewcomersFirstTries) {
  Outcome r = Run("run " + Sample() + " Stats --select F:F --print");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "ColumnName              Amount\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\nTotalItems                       1,508\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "\nNetValue                 19,179,097.74\n"));
  EXPECT_TRUE(Has(r.out, "changed but nothing was saved")) << r.out;

  r = Run("run " + Sample() + " Sort --set \"cmbPSortCol=Invoice Date\" --set \"lstColumns=Invoice No,Amount\" --print");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Invoice No  Invoice Date  Amount\nINV-10001     2023-01-02")) << r.out;

  r = Run("run " + Sample() + " Sort --set \"cmbPSortCol=Invoice Dat\"");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.out, "\"Invoice Dat\" is not an item of cmbPSortCol in frmSort (items: None, InvoiceNo, VendorID,"))
      << r.out;
}

}  // namespace
