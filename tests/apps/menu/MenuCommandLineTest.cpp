// tallyframe run ... Compare / SplitSheetByGroup / SplitSheetByDate ... on data/sample.xlsx:
// their controls under --help, results printed and saved, refusals that save nothing, and a
// recorded step that replays to the same result.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "apps/ProgramRunner.h"

namespace {

using tf::test::ProgramResult;

// Each test gets a fresh fixture, so the runner, its working folder and the preferences it writes
// start anew for every TEST_F.
class MenuCommandLine : public ::testing::Test {
 protected:
  // Points every run in the test at the build tree's data folder; gtest calls SetUp before the
  // test body, so no Run goes out without it.
  void SetUp() override { runner.SetEnv("TALLYFRAME_HOME", std::string(tf::test::BinaryDir()) + "/data"); }
  ProgramResult Run(const std::vector<std::string>& args) { return runner.Run(args); }
  // The sample is read from the source tree, and results go to paths under the runner's folder
  // through -o or copies.
  static std::string Sample() { return std::string(tf::test::SourceDir()) + "/data/sample.xlsx"; }
  static bool Has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }
  // One path shared by every run in a test: each later run with -o Out() overwrites it, so a check
  // on the saved workbook must come before the next saving run.
  std::string Out() const { return runner.Path("out.xlsx"); }
  // A sheet of a saved workbook as .csv text.
  std::string SheetText(const std::string& book, const std::string& sheet) {
    // Every call converts into the same sheet.csv and returns its text by value. EXPECT rather
    // than ASSERT lets a failed convert still return whatever Read gives, so the caller's own
    // check reports it.
    const std::string csv = runner.Path("sheet.csv");
    const ProgramResult r = Run({"convert", book, csv, "--sheet", sheet});
    EXPECT_EQ(r.status, 0) << r.All();
    return tf::test::ProgramRunner::Read(csv);
  }

  tf::test::ProgramRunner runner;
};

// The name is searched right after a newline and with its trailing space, so "Shortcuts " cannot
// match the line of "ShortcutsTB ", and a name that only appears mid-line is not counted.
TEST_F(MenuCommandLine, CommandsAreListedAsAvailableAndDescribeTheirControls) {
  const ProgramResult list = Run({"commands"});
  ASSERT_EQ(list.status, 0);
  for (const char* name :
       {"Compare ", "SplitSheetByGroup ", "SplitSheetByDate ", "AddCalculatedColumns ", "ShowUnderlyingCells ",
        "ImportFolderLists ", "Navigator ", "SelectionNavigator ", "Shortcuts ", "ShortcutsTB ", "WorkbookHistory "}) {
    const std::size_t at = list.out.find(std::string("\n") + name);
    ASSERT_NE(at, std::string::npos) << name;
    // The length runs from just after the newline to the next one; if the line is the last, find
    // returns npos and substr takes the rest of the output.
    const std::string line = list.out.substr(at + 1, list.out.find('\n', at + 1) - at - 1);
    EXPECT_FALSE(Has(line, "not available")) << line;
  }
  struct Case {
    const char* command;
    std::vector<std::string> controls;
  };
  // Strings each command's --help output must contain; they include control names with an index in
  // brackets, such as optPeriod(3), and names that are not controls, such as Region.
  const Case cases[] = {
      {"Compare", {"lstGroups1", "lstValues1", "cmbSheet2", "lstGroups2", "lstValues2"}},
      {"SplitSheetByGroup", {"cmbPSortCol", "Region"}},
      {"SplitSheetByDate", {"cmbPSortCol", "optPeriod(3)", "OrderDate"}},
      {"AddCalculatedColumns", {"txtName(4)", "txtFormula(0)", "optResult(1)"}},
      {"ShowUnderlyingCells", {"cmbColumn", "txtRows", "cmdShow"}},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Run({"run", Sample(), c.command, "--sheet", "Sales", "--help", "-o", Out()});
    EXPECT_EQ(r.status, 0) << c.command << "\n" << r.All();
    for (const std::string& control : c.controls) EXPECT_TRUE(Has(r.out, control)) << c.command << ": " << control;
    // Checked after every case, so one --help run that wrote the file fails its own case and all
    // later ones.
    EXPECT_FALSE(std::filesystem::exists(Out()));  // --help never acts
  }
}

TEST_F(MenuCommandLine, ResultsArePrintedAndSaved) {
  ProgramResult r = Run({"run", Sample(), "Compare", "--sheet", "Invoices", "--set", "lstGroups1=VendorID", "--set",
                         "lstValues1=Amount", "--set", "cmbSheet2=Vendors", "--set", "lstValues2=TermsDays", "--print",
                         "-o", Out()});
  ASSERT_EQ(r.status, 0) << r.All();
  // The printed row has fixed-width, thousands-separated columns. The saved CSV below has the same
  // values unformatted, plus a count and a status word.
  EXPECT_TRUE(Has(r.out, "V101              753,236.63                      30         753,206.63               67  "))
      << r.out;
  // The fourth value is the first minus the second: 753,236.63 − 30 = 753,206.63.
  EXPECT_TRUE(Has(SheetText(Out(), "Compare Invoices"), "V101,753236.63,30,753206.63,67,1,In both")) << r.out;

  r = Run({"run", Sample(), "SplitSheetByDate", "--sheet", "Invoices", "--set", "cmbPSortCol=InvoiceDate", "--set",
           "optPeriod(2)=True", "--print", "-o", Out()});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.out, "2023 Q4  2023 Q4   378")) << r.out;
  // info lists the saved workbook's sheets: the date split adds a sheet per quarter, such as 2023
  // Q4, and a "Split Invoices" sheet after them.
  r = Run({"info", Out()});
  EXPECT_TRUE(Has(r.out, "Sheet 5: 2023 Q4")) << r.out;
  EXPECT_TRUE(Has(r.out, "Sheet 6: Split Invoices")) << r.out;

  // The brackets let the formula name a column whose header holds a space; Quantity needs none.
  r = Run({"run", Sample(), "AddCalculatedColumns", "--sheet", "Sales", "--set", "txtName(0)=Net", "--set",
           "txtFormula(0)=[Unit Price]*Quantity*0.8", "--set", "optResult(1)=True", "-o", Out()});
  ASSERT_EQ(r.status, 0) << r.All();
  const std::string sales = SheetText(Out(), "Sales");
  EXPECT_TRUE(Has(sales, "Notes,Net")) << r.All();
  // The new Net column comes right after Notes, so a Sales row ends with its note and then the
  // computed value.
  EXPECT_TRUE(Has(sales, ",discount applied ,150.96")) << sales.substr(0, 300);

  r = Run({"run", Sample(), "ShowUnderlyingCells", "--sheet", "Sales", "--set", "cmbColumn=Total", "--set", "txtRows=2",
           "--print"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.out, "Formulas             2000\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "Number  2,127.87  #,##0.00       =G3*H3")) << r.out;

  r = Run({"run", Sample(), "Navigator"});
  ASSERT_EQ(r.status, 0) << r.All();
  // Navigator writes its listing to standard error, so these checks read r.err rather than r.out.
  EXPECT_TRUE(Has(r.err, "Sales  A1:J2001  2,001 x 10\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "Lists  A1:B5  5 x 2  (hidden)\n")) << r.err;
  r = Run({"run", Sample(), "SelectionNavigator", "--sheet", "Sales", "--select", "I2:I2001"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.err, "Numbers: 2000  Sum: 2,710,260.59")) << r.err;
  r = Run({"run", Sample(), "Shortcuts"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.err, "Analysis > Descriptive Statistics  [Alt+T, A, D]  Stats\n")) << r.err;

  // The files of a folder, listed into the workbook.
  std::filesystem::create_directories(runner.Path("listed/sub"));
  { std::ofstream(runner.Path("listed/sub/one.csv")) << "a,b\n"; }
  // one.csv exists only in the subfolder, so it can be listed only because chkSubfolders is set.
  r = Run({"run", Sample(), "ImportFolderLists", "--set", "txtFolder=" + runner.Path("listed"), "--set",
           "chkSubfolders=1", "--print"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.out, "one.csv  csv")) << r.out;
}

// Each Navigator run opens its copy and records it in the history; the copies keep the sample
// unchanged.
TEST_F(MenuCommandLine, WorkbookHistoryListsAndMarksItsEntries) {
  // Each run opens and closes its workbook, which records it.
  for (const char* name : {"a.xlsx", "b.xlsx"}) {
    std::filesystem::copy_file(Sample(), runner.Path(name));
    ASSERT_EQ(Run({"run", runner.Path(name), "Navigator"}).status, 0);
  }
  // The order of the flags matters: txtEntry picks entry 2 before cmdFavorite, and txtCategory is
  // set before cmdCategory stores it.
  ProgramResult r = Run({"run", runner.Path("a.xlsx"), "WorkbookHistory", "--set", "txtEntry=2", "--press",
                         "cmdFavorite", "--set", "txtCategory=Audit", "--press", "cmdCategory", "--press", "cmdDone"});
  ASSERT_EQ(r.status, 0) << r.All();
  // The window shows the list as it opened on a.xlsx: a on top, then b.
  EXPECT_TRUE(Has(r.err, "2. " + runner.Path("b.xlsx") + "  ")) << r.err;
  EXPECT_TRUE(Has(r.err, "Favorite  [Audit]")) << r.err;
  // The marks are stored in the preferences under the entry's number: Path2, Favorite2, Category2.
  const std::string prefs = tf::test::ProgramRunner::Read(runner.Preferences());
  EXPECT_TRUE(Has(prefs, "Path2=" + runner.Path("b.xlsx"))) << prefs;
  EXPECT_TRUE(Has(prefs, "Favorite2=1")) << prefs;
  EXPECT_TRUE(Has(prefs, "Category2=Audit")) << prefs;

  // An entry off the list: refused with the valid range, nothing changed.
  r = Run({"run", runner.Path("a.xlsx"), "WorkbookHistory", "--set", "txtEntry=3", "--press", "cmdRemove"});
  // Status 1 with the valid range 1 to 2; the Category2 line written by the run before is still
  // there afterwards.
  EXPECT_EQ(r.status, 1) << r.All();
  EXPECT_TRUE(Has(r.err, "Choose an entry from 1 to 2; not: 3")) << r.err;
  EXPECT_TRUE(Has(tf::test::ProgramRunner::Read(runner.Preferences()), "Category2=Audit"));
}

TEST_F(MenuCommandLine, RefusalsSaveNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  // Status 1 marks a refusal by the command's own checks; status 2 marks a value the control does
  // not accept, such as a sheet name that is not in the workbook.
  const Case cases[] = {
      {{"Compare", "--sheet", "Invoices", "--set", "lstValues1=Amount"}, 1, "You must select at least one group column."},
      {{"Compare", "--sheet", "Invoices", "--set", "lstGroups1=VendorID", "--set", "lstValues1=Amount", "--set",
        "cmbSheet2=Vendors"},
       1, "The column Amount is not in the worksheet Vendors."},
      {{"Compare", "--sheet", "Invoices", "--set", "cmbSheet2=Nowhere"}, 2, "Nowhere"},
      {{"SplitSheetByGroup", "--sheet", "Invoices", "--set", "cmbPSortCol=InvoiceNo"}, 1, "at most 250 are made"},
      {{"SplitSheetByDate", "--sheet", "Vendors"}, 1, "This worksheet does not contain any date columns."},
      {{"AddCalculatedColumns", "--sheet", "Sales", "--set", "txtName(0)=Total", "--set", "txtFormula(0)=1"}, 1,
       "There is already a column named Total."},
      {{"AddCalculatedColumns", "--sheet", "Sales", "--set", "txtName(0)=X", "--set", "txtFormula(0)=[Price]"}, 1,
       "The formula names a column that is not in the worksheet: [Price]"},
      {{"ShowUnderlyingCells", "--sheet", "Sales", "--set", "txtRows=0"}, 1, "from 1 to 1,000"},
      {{"ImportFolderLists", "--set", "txtFolder=/nowhere/at/all"}, 1, "The folder does not exist: /nowhere/at/all"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run", Sample()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Every case writes to the same Out(), so the check below would also fail for every case after
    // any run that saved.
    args.insert(args.end(), {"-o", Out()});
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.says << "\n" << r.All();
    EXPECT_TRUE(Has(r.All(), c.says)) << r.All();
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.says;
  }
}

// Recording starts before both runs. The second run edits direct.xlsx in place, so it holds both
// results, while the replay starts from the untouched sample.
TEST_F(MenuCommandLine, RecordedStepsReplayToTheSameResult) {
  ASSERT_EQ(Run({"record", "Menu"}).status, 0);
  const std::string direct = runner.Path("direct.xlsx");
  ProgramResult r = Run({"run", Sample(), "Compare", "--sheet", "Invoices", "--set", "lstGroups1=VendorID", "--set",
                         "lstValues1=Amount", "--set", "cmbSheet2=Vendors", "--set", "lstValues2=TermsDays", "--record",
                         "Menu", "-o", direct});
  ASSERT_EQ(r.status, 0) << r.All();
  r = Run({"run", direct, "SplitSheetByGroup", "--sheet", "Vendors", "--set", "cmbPSortCol=TermsDays", "--record", "Menu",
           "--in-place"});
  ASSERT_EQ(r.status, 0) << r.All();
  ASSERT_EQ(Run({"record", "--stop", "Menu"}).status, 0);
  const std::string replayed = runner.Path("replayed.xlsx");
  r = Run({"macro", Sample(), "Menu", "-o", replayed});
  ASSERT_EQ(r.status, 0) << r.All();
  // "30" and "60" are the sheets made when Vendors is split on TermsDays.
  for (const char* sheet : {"Compare Invoices", "Split Vendors", "30", "60"}) {
    const std::string want = SheetText(direct, sheet);
    // A non-empty result keeps two failed converts, both empty, from matching.
    EXPECT_FALSE(want.empty()) << sheet;
    EXPECT_EQ(SheetText(replayed, sheet), want) << sheet;
  }
}

}  // namespace
