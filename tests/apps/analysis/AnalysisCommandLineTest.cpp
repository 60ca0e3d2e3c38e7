// tallyframe run ... Summarize / Duplicates / Top10 / Aging on data/sample.xlsx: their controls
// under --help, their results printed and saved, and refusals that save nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/ProgramRunner.h"
#include "TestPaths.h"

namespace {

// out joins standard output and standard error, so one search finds a message on either.
struct Outcome {
  int status = -1;
  std::string out;  // standard output and standard error
};

class AnalysisCommandLine : public ::testing::Test {
 protected:
  // Runs the program; arguments are split at blanks, words in double or single quotes kept whole.
  Outcome Run(const std::string& args) {
    std::vector<std::string> all;
    std::string word;
    char quote = 0;
    bool any = false;
    // The appended blank ends the last word. A quote is dropped and keeps blanks inside its word,
    // and the other kind of quote inside it is kept literally. any lets an empty quoted word still
    // count: a "b c" '' gives the three words a, b c and an empty one.
    for (char c : args + " ") {
      if (quote == 0 && (c == '"' || c == '\'')) {
        quote = c;
        any = true;
      } else if (c == quote) {
        quote = 0;
      } else if (c == ' ' && quote == 0) {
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
  // The sample workbook lives in the source tree and is read, never written. Results go to Out().
  static std::string Sample() { return std::string(tf::test::SourceDir()) + "/data/sample.xlsx"; }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
  // Out() is in the runner's scratch folder, made fresh for each test, so its absence proves that
  // nothing was saved.
  std::string Out() const { return dir_ + "/out.xlsx"; }

  tf::test::ProgramRunner runner;
  // A reference to the runner's folder. It is declared after runner, so the runner is built before
  // the reference binds.
  const std::string& dir_ = runner.Folder();
};

TEST_F(AnalysisCommandLine, HelpListsEachDialogsControls) {
  struct Case {
    const char* command;
    const char* sheet;
    std::vector<std::string> controls;
  };
  const Case cases[] = {
      {"Summarize", "Sales", {"cmbPSortCol", "lstTotals", "chkPivot", "cmbCrosstab", "Population Variance", "Week Of Year"}},
      {"Duplicates", "Invoices", {"cmb6SortCol", "Option1(4)", "chkSSD", "chkSortOrder"}},
      {"Top10", "Sales", {"cmbTSortCol", "optPrimarySort(1)", "txtTop10"}},
      {"Aging", "Invoices", {"lstDates", "dtAgeDate", "txtIntervals(5)", "chkGroup"}},
  };
  for (const Case& c : cases) {
    const Outcome r = Run(std::string("run ") + Sample() + " " + c.command + " --sheet " + c.sheet + " --help");
    EXPECT_EQ(r.status, 0) << c.command << "\n" << r.out;
    for (const std::string& control : c.controls) EXPECT_TRUE(Has(r.out, control)) << c.command << ": " << control;
    // No -o is given either, yet nothing may appear in the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(Out()));  // --help never acts
  }
}

TEST_F(AnalysisCommandLine, ResultsArePrintedAndSaved) {
  Outcome r = Run("run " + Sample() + " Summarize --sheet Sales --set cmbPSortCol=Region --set lstTotals=Total " +
                  "--set chkTotals=1 --print -o " + Out());
  ASSERT_EQ(r.status, 0) << r.out;
  // chkTotals adds the Totals line. The run also saves to Out(), which info then reads.
  EXPECT_TRUE(Has(r.out, "\nTotals  2,710,260.59   2000\n")) << r.out;
  r = Run("info " + Out());
  EXPECT_TRUE(Has(r.out, "Summary Of Sales")) << r.out;

  // Quoting joins --set and its value with '=' into one word, which is refused with status 2. The
  // same setting passed as two words below succeeds.
  r = Run("run " + Out() + " Summarize --sheet Sales --set cmbPSortCol=Region --set lstTotals=Total --set chkPivot=1 " +
          "--set cmbPivot=OrderDate \"--set=cmbDateFuncs=Financial Quarter\" --print");
  // A malformed option is a usage error and saves nothing.
  EXPECT_EQ(r.status, 2) << r.out;
  // --in-place with no -o works on the book saved by the first run.
  r = Run("run " + Out() + " Summarize --sheet Sales --set cmbPSortCol=Region --set lstTotals=Total --set chkPivot=1 " +
          "--set cmbPivot=OrderDate \"--set\" \"cmbDateFuncs=Financial Quarter\" --set chkTotals=1 --print --in-place");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Total of Total  fOrderDate")) << r.out;
  EXPECT_TRUE(Has(r.out, "Grand Total     675,312.18  722,318.52  594,310.18  718,319.71  2,710,260.59")) << r.out;

  // Option1(2) is quoted but holds no blank, so it splits into the same word either way.
  r = Run("run " + Sample() + " Duplicates --sheet Invoices --set cmbPSortCol=VendorID --set cmbSSortCol=Amount " +
          "--set cmbTSortCol=InvoiceDate \"--set\" \"Option1(2)=True\" -o " + Out());
  ASSERT_EQ(r.status, 0) << r.out;
  r = Run("info " + Out());
  EXPECT_TRUE(Has(r.out, "Deduped Invoices")) << r.out;

  r = Run("run " + Sample() + " Top10 --sheet Sales --set cmbTSortCol=Total --set txtTop10=3 --print");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "6,875.00")) << r.out;

  // A fixed aging date keeps the totals the same from run to run.
  r = Run("run " + Sample() + " Aging --sheet Invoices --set lstDates=DueDate --set lstTotals=Amount " +
          "--set dtAgeDate=12/31/2023 --print");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r.out, "Totals                      1,508   100.00  19,179,097.74")) << r.out;
}

TEST_F(AnalysisCommandLine, RefusalsSaveNothing) {
  struct Case {
    std::string args;
    int status;
    std::string says;
  };
  // Status 1 is a dialog's own refusal; status 2 is a value the options cannot take, and its
  // message names that value.
  const Case cases[] = {
      {"Summarize --sheet Sales --set lstTotals=Total", 1, "You must select at least one group column."},
      {"Summarize --sheet Sales --set cmbPSortCol=Nowhere", 2, "Nowhere"},
      {"Duplicates --sheet Invoices --set cmbPSortCol=Vendor --set chkSSD=1", 1,
       "You must select the Extract Duplicates option in order to use the Same, Same, Different test"},
      {"Top10 --sheet Sales --set cmbTSortCol=Total --set txtTop10=0", 1,
       "The # of items must be greater than 0 and less than or equal to 1,000"},
      {"Aging --sheet Invoices --set lstDates=DueDate --set 'txtIntervals(0)=30' --set 'txtIntervals(1)=30'", 1,
       "Each interval must be greater than the previous interval"},
  };
  for (const Case& c : cases) {
    // -o is given every time, so a run that wrongly acted would leave Out() behind.
    const Outcome r = Run("run " + Sample() + " " + c.args + " -o " + Out());
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_TRUE(Has(r.out, c.says)) << c.args << "\n" << r.out;
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.args;
  }
  std::FILE* csv = std::fopen((dir_ + "/names.csv").c_str(), "w");
  ASSERT_NE(csv, nullptr);
  // Only text columns, so Top10 has nothing to rank.
  std::fputs("Name,City\nAnn,Oslo\nBob,Rome\n", csv);
  std::fclose(csv);
  const Outcome r = Run("run " + dir_ + "/names.csv Top10 -o " + Out());
  EXPECT_EQ(r.status, 1) << r.out;  // no numeric column: the dialog does not open
  EXPECT_TRUE(Has(r.out, "This worksheet does not contain any numeric columns.")) << r.out;
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

}  // namespace
