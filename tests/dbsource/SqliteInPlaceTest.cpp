// Stats and Summarize on a SQLite table in place give the result sheets they give on the table
// imported into a sheet; the run's refusals save nothing.

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "InPlaceFixture.h"

namespace tf::test {
namespace {

class SqliteInPlace : public InPlaceTest {
 protected:
  void SetUp() override {
    std::string driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
      if (std::filesystem::exists(std::string(dir) + "/libsqlite3odbc.so")) driver = std::string(dir) + "/libsqlite3odbc.so";
    }
    // The driver manager reads its ini files once per process: one set for the whole run.
    static const std::string ini = [&] {
      const std::string folder = std::filesystem::temp_directory_path() / ("tf-dbsource-" + std::to_string(::getpid()));
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/odbcinst.ini") << "[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=" << driver << "\n";
      std::ofstream(folder + "/odbc.ini") << "\n";
      ::setenv("ODBCSYSINI", folder.c_str(), 1);
      ::setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
      return folder;
    }();
    runner.SetEnv("ODBCSYSINI", ini);
    runner.SetEnv("ODBCINI", ini + "/odbc.ini");
    MakePayments();
  }
  std::string Connect() override { return "DRIVER={SQLite3};Database=" + runner.Path("pay.db") + ";"; }
  std::string AmountType() override { return "REAL"; }
  std::string DropTable() override { return "DROP TABLE IF EXISTS payments"; }
};

TEST_F(SqliteInPlace, StatsInPlaceEqualsStatsOnTheImportedSheet) {
  RunBoth("Stats", {"lstColumns=amount,tax"});
  const std::string description = ExpectSameResult();
  EXPECT_NE(description.find("Source: DRIVER=SQLite3;Database="), std::string::npos) << description;
  EXPECT_NE(description.find("# Rows: 40"), std::string::npos) << description;
}

TEST_F(SqliteInPlace, SummarizeInPlaceEqualsSummarizeOnTheImportedSheet) {
  // A missing vendor is a group of its own, as a blank cell is on the sheet.
  RunBoth("Summarize", {"cmbPSortCol=vendor", "lstTotals=amount,tax", "chkTotals=1"});
  ExpectSameResult();
  RunBoth("Summarize", {"cmbPSortCol=region", "cmbSSortCol=vendor", "lstTotals=amount", "chkTotals=0"});
  ExpectSameResult();
}

TEST_F(SqliteInPlace, ExtractedDuplicatesInPlaceEqualThoseOnTheImportedSheet) {
  // One key (with a missing vendor among its rows), then two keys in the table's order.
  RunBoth("Duplicates", {"cmbPSortCol=vendor", "Option1(1)=True"});
  ExpectSameResult();
  RunBoth("Duplicates", {"cmbPSortCol=region", "cmbSSortCol=amount", "Option1(1)=True", "chkSortOrder=1"});
  ExpectSameResult();
  // Same, Same, Different: the server sends the rows equal in the first two columns.
  RunBoth("Duplicates", {"cmbPSortCol=region", "cmbSSortCol=vendor", "cmbTSortCol=amount", "Option1(1)=True", "chkSSD=1"});
  ExpectSameResult();
}

TEST_F(SqliteInPlace, TopAndBottomItemsInPlaceEqualThoseOnTheImportedSheet) {
  // The server sends each group's first rows; the command ranks them as on the sheet.
  RunBoth("Top10", {"cmbTSortCol=amount", "cmbPSortCol=region", "txtTop10=3"});
  ExpectSameResult();
  RunBoth("Top10", {"cmbTSortCol=tax", "optPrimarySort(1)=True", "cmbPSortCol=None", "txtTop10=5"});
  ExpectSameResult();
}

TEST_F(SqliteInPlace, StrataInPlaceEqualThoseOnTheImportedSheet) {
  // Typed bands with blanks (stratum of 0) and values below and above them; a total column
  // with blanks of its own.
  RunBoth("Stratify", {"lstTotals=amount", "lstTotals1=tax", "txtBands=-10;0;25;50;75"}, {"--press", "cmdDone"});
  ExpectSameResult();
  // Bands laid over the whole column's range.
  RunBoth("Stratify", {"lstTotals=amount", "lstTotals1=amount"}, {"--press", "cmdAutoFill", "--answer", "4", "--press", "cmdDone"});
  ExpectSameResult();
}

TEST_F(SqliteInPlace, DigitTestsInPlaceEqualThoseOnTheImportedSheet) {
  // Missing amounts (digit 0, asked about), zeros, negatives, amounts under 1 and a repeated one.
  RunBoth("Benford", {"lstColumns=amount", "chkTests(0)=1", "chkTests(1)=1", "chkTests(2)=1", "chkTests(3)=1"}, {"--yes"});
  ExpectSameResult();
  RunBoth("Benford", {"lstColumns=tax", "chkTests(0)=1", "chkCondensed=1"}, {"--yes"});
  ExpectSameResult();
}

TEST_F(SqliteInPlace, AgingInPlaceEqualsAgingOnTheImportedSheet) {
  // Values a SQLite date column can hold besides dates: texts that are no date, an empty text,
  // a number, a date the driver reads though the server would not ("2023-3-5"), an impossible
  // day, a date before 1900, a date with a time in a DATE column, an amount stored as text.
  MakeAgingTable("DATE", "TIMESTAMP",
                 {"(101, 'Bolt', 'abc', 'abc', 5)", "(102, 'Bolt', '', '', 6)", "(103, 'Core', 45000, 45000, 7)",
                  "(104, 'Core', '2023-3-5', '2023-03-05T10:00:00', 8)", "(105, 'Acme', '2023-02-30', '2023-02-30 00:00:00', 9)",
                  "(106, 'Acme', '1850-01-01', '1850-01-01 00:00:00', 10)", "(107, 'Bolt', '2023-03-01 18:00:00', '2023-03-01', 11)",
                  "(108, 'Core', '2023-01-01', '2023-01-01 00:00:00', '12.5')"});
  const std::vector<std::string> limits{"dtAgeDate=3/31/2023", "txtIntervals(0)=30", "txtIntervals(1)=60",
                                        "txtIntervals(2)=90", "txtIntervals(3)="};
  const auto with = [&](std::vector<std::string> sets) {
    sets.insert(sets.end(), limits.begin(), limits.end());
    return sets;
  };
  RunBoth("Aging", with({"lstDates=posted", "lstTotals=amount"}));
  std::string description = ExpectSameResult();
  EXPECT_NE(description.find("# Rows: 44"), std::string::npos) << description;
  // Each vendor apart ("Acme" and "ACME" one group, the missing vendor one), a chart each.
  RunBoth("Aging", with({"lstDates=stamp", "lstTotals=amount", "chkGroup=1", "cmbPSortCol=vendor", "chkChart=1"}));
  ExpectSameResult();
  RunBoth("Aging", with({"lstDates=posted", "lstTotals=None", "chkGroup=1", "cmbPSortCol=vendor", "cmbSSortCol=amount"}));
  ExpectSameResult();
}

TEST_F(SqliteInPlace, AgingInPlaceRefusesMoreThan256Groups) {
  MakeAgingTable("DATE", "TIMESTAMP");
  {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, "INSERT INTO payments SELECT 1000 + x, 'V' || x, '2023-01-01', NULL, x FROM (WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 253) SELECT x FROM n)");
  }
  const ProgramResult r = Run({"run", "--source", Connect(), "--table", "payments", "Aging", "--set", "lstDates=posted",
                               "--set", "chkGroup=1", "--set", "cmbPSortCol=vendor", "-o", InPlaceOut()});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Your worksheet contains 257 groups. Only 256 groups can be analyzed."), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(InPlaceOut()));
}

TEST_F(SqliteInPlace, AStepRecordedOnATableReplaysOnTheSameTableWithoutItsPassword) {
  MakeAgingTable("DATE", "TIMESTAMP");
  // The driver takes no password; one given must still never reach the macro.
  const std::string connect = Connect() + "PWD=hunter2;";
  ProgramResult r = Run({"record", "OnTable"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"run", "--source", connect, "--table", "payments", "Aging", "--set", "lstDates=posted", "--set",
           "lstTotals=amount", "--set", "dtAgeDate=3/31/2023", "--set", "chkGroup=1", "--set", "cmbPSortCol=vendor",
           "--record", "OnTable", "-o", InPlaceOut()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("the step was added to the macro OnTable"), std::string::npos) << r.err;
  r = Run({"record", "--stop", "OnTable"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(runner.Path("data/OnTable.tallyframe"), std::ios::binary);
  const std::string macro((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(macro.find("If Not Tallyframe.UseSource(\"DRIVER="), std::string::npos) << macro;
  EXPECT_NE(macro.find("\"payments\", \"\") Then"), std::string::npos) << macro;
  EXPECT_NE(macro.find("Tallyframe.EndSource"), std::string::npos) << macro;
  EXPECT_EQ(macro.find("hunter2"), std::string::npos) << macro;
  EXPECT_EQ(macro.find("PWD"), std::string::npos) << macro;

  // Played back into a workbook that does not exist yet: the same result from the same table,
  // and the table's stand-in sheet gone.
  r = Run({"macro", runner.Path("fresh.xlsx"), "OnTable", "-o", SheetOut()});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectSameResult();
  auto app = embedded::CreateEmbeddedApplication(Services());
  host::WorkbookPtr replayed = app->OpenWorkbook(SheetOut());
  ASSERT_TRUE(replayed);
  EXPECT_FALSE(replayed->FindWorksheet("payments"));

  // A table that is gone stops the macro at its step; nothing is saved.
  {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, "DROP TABLE payments");
  }
  std::filesystem::remove(SheetOut());
  r = Run({"macro", runner.Path("fresh.xlsx"), "OnTable", "-o", SheetOut()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("The table cannot be read: payments"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(SheetOut()));
}

TEST_F(SqliteInPlace, ADuplicateListLongerThanASheetKeepsItsFirstRowsWithTheWritersWarning) {
  const ProgramResult r =
      Run({"run", "--source", Connect(), "--sql",
           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 70000) SELECT x % 3 AS k, x FROM c",
           "Duplicates", "--set", "cmbPSortCol=k", "--set", "Option1(1)=True", "-o", InPlaceOut()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("exceeds 65534"), std::string::npos) << r.err;
  auto app = embedded::CreateEmbeddedApplication(Services());
  host::WorkbookPtr book = app->OpenWorkbook(InPlaceOut());
  ASSERT_TRUE(book);
  const host::Area used = book->WorksheetAt(1)->UsedArea();
  EXPECT_GE(used.row2, 65000);
  EXPECT_LE(used.row2, 65535);
  // The rows kept are the table's first 65,534 (every row is a duplicate here), whatever order
  // the command lists them in.
  const Block x = book->WorksheetAt(1)->GetValues(host::Area{2, 2, used.row2, 2});
  double largest = 0;
  for (std::int32_t r = 1; r <= x.Rows(); ++r) {
    if (x(r, 1).IsNumber()) largest = std::max(largest, x(r, 1).Number());
  }
  EXPECT_EQ(largest, 65534.0);
}

TEST_F(SqliteInPlace, AStatementAsTheSource) {
  const ProgramResult r = Run({"run", "--source", Connect(), "--sql", "SELECT amount * 2 AS doubled FROM payments WHERE id <= 10;",
                               "Stats", "--set", "lstColumns=doubled", "--print"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("doubled"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("the results were not saved"), std::string::npos) << r.err;
}

TEST_F(SqliteInPlace, RefusalsSaveNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  {
    odbc::OdbcConnections c;
    ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
    Exec(c, "CREATE TABLE empty (amount REAL)");
  }
  const Case cases[] = {
      {{"--table", "payments", "Sort"}, 2, "those that do: Stats, Summarize, Top10, Duplicates, Benford, Stratify, Aging"},
      {{"--table", "payments", "Stats", "--set", "lstColumns=amount", "--set", "chkOutliers=1"}, 1, "clear both outlier options"},
      {{"--table", "payments", "Summarize", "--set", "cmbPSortCol=vendor", "--set", "lstTotals=amount", "--set",
        "chkStats=1"},
       1, "clear Crosstab/Pivot Table and Include Statistics"},
      {{"--table", "no_such_table", "Stats"}, 1, "The table cannot be read: no_such_table"},
      {{"--table", "empty", "Stats"}, 1, "The table has no rows: empty"},
      {{"--table", "payments", "Duplicates", "--set", "cmbPSortCol=vendor", "--set", "Option1(2)=True"}, 1,
       "give back every row of the table"},
      {{"--table", "payments", "Benford", "--set", "lstColumns=amount", "--set", "chkProfile=1", "--set",
        "chkTests(0)=1"},
       1, "clear the data profile"},
      {{"--table", "payments", "Stratify", "--set", "lstTotals=amount", "--set", "lstTotals1=tax", "--set",
        "txtBands=0;50;100", "--set", "chkStratOriginal=1", "--press", "cmdDone"},
       1, "write each row's stratum"},
      {{"--sql", "DELETE FROM payments", "Stats"}, 1, "must be one SELECT"},
      {{"--table", "payments", "--sql", "SELECT 1", "Stats"}, 2, "one of them"},
      {{"--table", "payments", "Stats", "--in-place"}, 2, "never changed"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"run", "--source", Connect()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", InPlaceOut()});
    const ProgramResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << "\n" << r.err;
    EXPECT_NE(r.All().find(c.says), std::string::npos) << r.All();
    EXPECT_FALSE(std::filesystem::exists(InPlaceOut())) << c.args.back();
  }
  // The table is still whole.
  const ProgramResult r = Run({"run", "--source", Connect(), "--table", "payments", "Stats", "--set", "lstColumns=id", "--print"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("40"), std::string::npos) << r.out;
}

TEST_F(SqliteInPlace, CtrlCStopsTheStatementOnTheServer) {
  // A statement the server would take many minutes over: only a cancel that reaches it ends
  // the run soon after Ctrl-C.
  const test::ProgramRunner::Process p =
      runner.Start({"run", "--source", Connect(), "--sql",
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 4000000000) SELECT x FROM c",
                    "Stats", "--set", "lstColumns=x", "-o", InPlaceOut()});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(runner.Path("data")) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(p.pid, SIGINT);
  const ProgramResult r = runner.Wait(p);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(60));
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(InPlaceOut()));
}

}  // namespace
}  // namespace tf::test
