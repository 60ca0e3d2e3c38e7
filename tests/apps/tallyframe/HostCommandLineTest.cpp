// The program as a host of the add-in: it creates and connects the add-in, raises the
// workbook events a spreadsheet program raises, shuts it down; and `tallyframe drill`
// double-clicks a result row to reach its source rows.

#include <cstdio>
#include <filesystem>

#include "AppFixture.h"

namespace tf::test {
namespace {

class HostCommandLineTest : public AppTest {
 protected:
  std::string Log() const { return ProgramRunner::Read(runner.Path("data/TallyframeLog.txt")); }
  // Duplicates of Vendor as a sorted copy with OriginalRow: Acme rows 3 and 4 of Sales.
  std::string Duplicates() {
    const std::string out = runner.Path("dups.xlsx");
    const ProgramResult r = Run({"run", book, "Duplicates", "--set", "cmbPSortCol=Vendor", "--set", "Option1(1)=True",
                                 "-o", out});
    EXPECT_EQ(r.status, 0) << r.All();
    return out;
  }
};

TEST_F(HostCommandLineTest, ARunConnectsTheAddInRaisesWorkbookEventsAndShutsDown) {
  ASSERT_EQ(Run({"prefs", "set", "Logging", "1"}).status, 0);
  const ProgramResult r = Run({"run", book, "Sort", "--set", "cmbPSortCol=Vendor", "-o", runner.Path("sorted.xlsx")});
  ASSERT_EQ(r.status, 0) << r.All();
  const std::string log = Log();
  const char* inOrder[] = {
      "Begin: AddinInstance_Initialize",
      "Begin: IDTExtensibility2_OnConnection(ConnectMode=ext_cm_CommandLine,AddInInst=tallyframe run)",
      "End: LoadTemplatesFromXLS - Finished",
      "End: IDTExtensibility2_OnConnection(Finished)",
      "IDTExtensibility2_OnStartupComplete(Instance=1)",
      "Begin: xlAppEvents_WorkbookOpen(Instance=1)",
      "Begin: xlAppEvents_WorkbookBeforeSave(Instance=1)",
      "Begin: IDTExtensibility2_OnBeginShutdown(Instance=1)",
      "Begin: xlAppEvents_WorkbookBeforeClose(Instance=1)",
      "Begin: IDTExtensibility2_OnDisconnection(RemoveMode=0, Instance=1)",
      "End: AddinInstance_Terminate(Instance=0)",
  };
  std::size_t at = 0;
  for (const char* line : inOrder) {
    const std::size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found;
  }
  // The templates were read once into the data folder; the next run reads that file.
  EXPECT_TRUE(std::filesystem::exists(runner.Path("data/tallyTemplates.dat")));
  ASSERT_EQ(Run({"run", book, "Sort", "--set", "cmbPSortCol=Vendor", "-o", runner.Path("sorted2.xlsx")}).status, 0);
  EXPECT_NE(Log().find("End: LoadTemplates - Finished", log.size()), std::string::npos);
  EXPECT_EQ(Log().find("LoadTemplatesFromXLS", log.size()), std::string::npos);
}

TEST_F(HostCommandLineTest, DescribingACommandConnectsNothing) {
  ASSERT_EQ(Run({"prefs", "set", "Logging", "1"}).status, 0);
  ASSERT_EQ(Run({"run", book, "Sort", "--help"}).status, 0);
  EXPECT_EQ(Log().find("IDTExtensibility2_OnConnection"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(runner.Path("data/tallyTemplates.dat")));
}

// A saved format of the shipped templates on the selected cells, as openpyxl reads the file.
TEST_F(HostCommandLineTest, FormatCellsAppliesASavedFormatThatReachesTheFile) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) GTEST_SKIP() << "no openpyxl";
  const std::string out = runner.Path("formatted.xlsx");
  ProgramResult r = Run({"run", book, "FormatCells,Highlight", "--select", "C2:C3", "-o", out});
  ASSERT_EQ(r.status, 0) << r.All();
  const std::string script = "/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook('" + out +
                             "')['Sales']; print([(c.font.b, c.fill.fgColor.rgb) for c in (ws['C2'], ws['C3'], ws['C4'])])\"";
  std::string printed;
  if (FILE* p = ::popen(script.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) printed += buffer;
    ::pclose(p);
  }
  EXPECT_EQ(printed, "[(True, 'FFFFFF00'), (True, 'FFFFFF00'), (False, '00000000')]\n");
  r = Run({"run", book, "FormatCells,Nope", "--select", "C2", "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "There is no saved format named Nope; the saved formats are: Amount, Heading, Highlight")) << r.err;
}

TEST_F(HostCommandLineTest, DrillPrintsTheSourceRowsOfADuplicatesRow) {
  const std::string out = Duplicates();
  // Row 2 of the result is the first Acme row; its set is rows 3 and 4 of Sales.
  const ProgramResult r = Run({"drill", out, "'Duplicates From Sales'!D2"});
  ASSERT_EQ(r.status, 0) << r.All();
  EXPECT_TRUE(Has(r.out, "Source: dups.xlsx!Sales, rows 3-4")) << r.out;
  EXPECT_TRUE(Has(r.out, "Row  Region  Vendor  Amount")) << r.out;
  EXPECT_TRUE(Has(r.out, "3    East    Acme    150\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "4    West    Acme    100\n")) << r.out;
  EXPECT_FALSE(Has(r.out, "Bolt"));
  // The workbook is never saved.
  EXPECT_EQ(SavedSheets(out), (std::vector<std::string>{"Sales", "Duplicates From Sales"}));
}

TEST_F(HostCommandLineTest, DrillRefusesCellsThatLeadNowhere) {
  const std::string out = Duplicates();
  struct Case {
    const char* cell;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"'Duplicates From Sales'!D1", 2, "is on the header row"},
      {"Sales!A3", 1, "The sheet is no result whose rows lead to source rows."},
      {"'Duplicates From Sales'!A2", 1, "did not lead to the source rows"},  // not the OriginalRow column
      {"'Duplicates From Sales'!D40", 1, "leads to no source rows"},
      {"Nowhere!A2", 2, "has no sheet \"Nowhere\""},
      {"A2:B3", 2, "is not one cell"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Run({"drill", out, c.cell});
    EXPECT_EQ(r.status, c.status) << c.cell << ": " << r.All();
    EXPECT_TRUE(Has(r.err, c.says)) << c.cell << ": " << r.err;
  }
  EXPECT_EQ(Run({"drill", "--help"}).status, 0);
}

}  // namespace
}  // namespace tf::test
