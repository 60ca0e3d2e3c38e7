/*
 * Drives the QBE, Merge and Match commands through "run" on the fixture's book. Each run saves to
 * its own path under the runner's folder, and AppTest's SavedSheets and SavedColumn read the saved
 * workbook back. Refused runs are checked for their exit status, their message on standard error,
 * and an output file that was never created. A recorded QBE run is replayed with "macro" and must
 * save the same sheets and columns as the same run made directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "apps/tallyframe/AppFixture.h"

namespace tf::test {
namespace {

class QueryCommandLine : public AppTest {
 protected:
  // A name per run keeps a refused run's missing file apart from the files that earlier runs
  // saved.
  std::string Out(const char* name = "out.xlsx") { return runner.Path(name); }
};

TEST_F(QueryCommandLine, QueryByExampleSavesTheSelectedRows) {
  ProgramResult r = Run({"run", book, "QBE", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "cmbColumn")) << r.out;
  EXPECT_TRUE(Has(r.out, "chkItems0Trailing")) << r.out;
  // cmbColumn is set twice, each time followed by tests on that column; the saved Amount column
  // holds 150 and 100, both at least 100.
  r = Run({"run", book, "QBE", "--set", "cmbColumn=Amount", "--set", "chkItemsGE=1", "--set", "txtItemsGE=100",
           "--set", "cmbColumn=Vendor", "--set", "chkItemsEQ=1", "--set", "txtItemsEQ=acme", "-o", Out()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedColumn(Out(), "Query From Sales", 3), (std::vector<std::string>{"Amount", "150", "100"}));
  // A test the column's type does not offer is refused, and nothing is saved.
  r = Run({"run", book, "QBE", "--set", "cmbColumn=Amount", "--set", "chkMixedCase=1", "-o", Out("refused.xlsx")});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Has(r.err, "chkMixedCase")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Out("refused.xlsx")));
  // The >= test is checked but txtItemsGE is left empty, so the run is refused with status 1 and
  // saves nothing.
  r = Run({"run", book, "QBE", "--set", "cmbColumn=Amount", "--set", "chkItemsGE=1", "-o", Out("refused.xlsx")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "You didn't enter anything for the Items >= To field.")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Out("refused.xlsx")));
}

// The same settings are run once directly and once while recording; replaying the recording from
// the same book must match the direct result sheet by sheet.
TEST_F(QueryCommandLine, ARecordedQueryReplaysToTheSameResult) {
  const std::string direct = Out("direct.xlsx");
  const std::vector<std::string> settings = {"--set", "cmbColumn=Amount", "--set", "chkPositiveItems=1",
                                             "--set", "chkNot=1",          "--set", "chkHighlightRows=1"};
  std::vector<std::string> args = {"run", book, "QBE"};
  args.insert(args.end(), settings.begin(), settings.end());
  args.insert(args.end(), {"-o", direct});
  ASSERT_EQ(Run(args).status, 0);
  ASSERT_EQ(Run({"record", "Negatives"}).status, 0);
  args = {"run", book, "QBE"};
  args.insert(args.end(), settings.begin(), settings.end());
  args.insert(args.end(), {"--record", "Negatives", "-o", Out("recorded.xlsx")});
  ProgramResult r = Run(args);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"record", "--stop", "Negatives"}).status, 0);
  // The recording is written as a text file under the runner's data folder, named after the
  // recording.
  const std::string text = ProgramRunner::Read(runner.Path("data/Negatives.tallyframe"));
  EXPECT_TRUE(Has(text, "Tallyframe.QBE.bPositiveItems = True")) << text;
  EXPECT_TRUE(Has(text, "Tallyframe.QBE.SetColumn")) << text;
  const std::string replayed = Out("replayed.xlsx");
  r = Run({"macro", book, "Negatives", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedSheets(replayed), SavedSheets(direct));
  EXPECT_EQ(SavedColumn(replayed, "Query From Sales", 3), SavedColumn(direct, "Query From Sales", 3));
  // Column 4 of Sales is compared too, since chkHighlightRows changes the source sheet as well as
  // the query sheet.
  EXPECT_EQ(SavedColumn(replayed, "Sales", 4), SavedColumn(direct, "Sales", 4));
  // With chkPositiveItems and chkNot both set, the only Amount kept is -20.
  EXPECT_EQ(SavedColumn(direct, "Query From Sales", 3), (std::vector<std::string>{"Amount", "-20"}));
}

TEST_F(QueryCommandLine, MergeAndMatchFromTheCommandLine) {
  // A second sheet to merge with: the first run copies the rows with Amount 100 to a sheet.
  ASSERT_EQ(Run({"run", book, "QBE", "--set", "cmbColumn=Amount", "--set", "chkItemsEQ=1", "--set", "txtItemsEQ=100",
                 "-o", Out("two.xlsx")})
                .status,
            0);
  // two.xlsx holds "Query From Sales" with the Amount 100 rows, which is used as the second sheet
  // of the merge.
  ProgramResult r = Run({"run", Out("two.xlsx"), "Merge", "--sheet", "Sales", "--set", "cmbSheet2=Query From Sales",
                         "--set", "cmbPSortCol=Vendor", "--set", "lstPColumns=Vendor,Amount", "--set",
                         "lstSColumns=Region", "--set", "chkOptions(1)=1", "-o", Out("merged.xlsx")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedColumn(Out("merged.xlsx"), "Merged Sales", 1), (std::vector<std::string>{"Vendor", "Core"}));
  // A negative txtMaxMatches is refused with status 1, and no file is saved.
  r = Run({"run", Out("two.xlsx"), "Merge", "--sheet", "Sales", "--set", "cmbPSortCol=Vendor", "--set",
           "lstPColumns=Vendor", "--set", "lstSColumns=Region", "--set", "chkOptions(0)=1", "--set", "chkFuzzy=1",
           "--set", "txtMaxMatches=-2", "-o", Out("refused.xlsx")});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "Maximum number of matches must be set to a value greater than or equal to 0.")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(Out("refused.xlsx")));
  // No --sheet is given here, and the saved sheet is named after Sales.
  r = Run({"run", book, "Match", "--set", "lstColumns=Region", "--set", "txtItemRange(1)=A2", "-o", Out("m.xlsx")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedColumn(Out("m.xlsx"), "Matches From Sales", 2), (std::vector<std::string>{"Vendor", "Bolt", "Acme"}));
}

}  // namespace
}  // namespace tf::test
