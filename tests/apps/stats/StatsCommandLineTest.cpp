// tallyframe quickstats and tallyframe run ... Stats on data/sample.xlsx: what they print and
// their exit statuses.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestPaths.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output and standard error
};

class StatsCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tf-stats-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program with scratch preferences and data folder.
  Outcome Run(const std::string& args) {
    const std::string command = "TALLYFRAME_CONFIG=" + dir_ + "/user.ini TALLYFRAME_MACHINE_CONFIG=" + dir_ +
                                "/machine.ini TALLYFRAME_DATA=" + dir_ + "/data " + tf::test::ProgramPath() + " " + args +
                                " </dev/null 2>&1";
    Outcome r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  static std::string Sample() { return std::string(tf::test::SourceDir()) + "/data/sample.xlsx"; }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

  std::string dir_;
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
