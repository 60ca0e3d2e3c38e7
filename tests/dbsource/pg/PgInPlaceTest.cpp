// Stats and Summarize on a PostgreSQL table in place give the result sheets they give on the
// table imported into a sheet, and the saved results never hold the password.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "InPlaceFixture.h"

namespace tf::test {
namespace {

std::map<std::string, std::string> ServerEnv() {
  std::map<std::string, std::string> env;
  const char* file = std::getenv("TF_PG_ENV");
  std::ifstream in(file ? file : "");
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return env;
}

class PgInPlace : public InPlaceTest {
 protected:
  void SetUp() override {
    env = ServerEnv();
    ASSERT_FALSE(env["TF_PG_PORT"].empty()) << "no PostgreSQL server: run through ctest (fixture \"postgres\")";
    ::setenv("ODBCSYSINI", env["ODBCSYSINI"].c_str(), 1);
    ::setenv("ODBCINI", env["ODBCINI"].c_str(), 1);
    runner.SetEnv("ODBCSYSINI", env["ODBCSYSINI"]);
    runner.SetEnv("ODBCINI", env["ODBCINI"]);
    MakePayments();
  }
  std::string Connect() override { return "DSN=tfpg;PWD=" + env["TF_PG_PASSWORD"]; }
  std::string AmountType() override { return "NUMERIC(12,2)"; }
  std::string DropTable() override { return "DROP TABLE IF EXISTS payments"; }

  std::map<std::string, std::string> env;
};

TEST_F(PgInPlace, StatsInPlaceEqualsStatsOnTheImportedSheet) {
  RunBoth("Stats", {"lstColumns=amount,tax,id"});
  const std::string description = ExpectSameResult();
  EXPECT_NE(description.find("Source: DSN=tfpg; payments"), std::string::npos) << description;
  // The password is neither in the results nor in what the run printed.
  std::ifstream in(InPlaceOut(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find(env["TF_PG_PASSWORD"]), std::string::npos);
  EXPECT_EQ(inPlaceErr.find(env["TF_PG_PASSWORD"]), std::string::npos);
}

TEST_F(PgInPlace, SummarizeInPlaceEqualsSummarizeOnTheImportedSheet) {
  RunBoth("Summarize", {"cmbPSortCol=vendor", "lstTotals=amount,tax", "chkTotals=1"});
  ExpectSameResult();
  RunBoth("Summarize", {"cmbPSortCol=region", "cmbSSortCol=vendor", "lstTotals=amount", "chkTotals=0"});
  ExpectSameResult();
}

TEST_F(PgInPlace, ExtractedDuplicatesInPlaceEqualThoseOnTheImportedSheet) {
  // One key (with a missing vendor among its rows), then two keys in the table's order.
  RunBoth("Duplicates", {"cmbPSortCol=vendor", "Option1(1)=True"});
  ExpectSameResult();
  RunBoth("Duplicates", {"cmbPSortCol=region", "cmbSSortCol=amount", "Option1(1)=True", "chkSortOrder=1"});
  ExpectSameResult();
  // Same, Same, Different: the server sends the rows equal in the first two columns.
  RunBoth("Duplicates", {"cmbPSortCol=region", "cmbSSortCol=vendor", "cmbTSortCol=amount", "Option1(1)=True", "chkSSD=1"});
  ExpectSameResult();
}

TEST_F(PgInPlace, TopAndBottomItemsInPlaceEqualThoseOnTheImportedSheet) {
  // The server sends each group's first rows; the command ranks them as on the sheet.
  RunBoth("Top10", {"cmbTSortCol=amount", "cmbPSortCol=region", "txtTop10=3"});
  ExpectSameResult();
  RunBoth("Top10", {"cmbTSortCol=tax", "optPrimarySort(1)=True", "cmbPSortCol=None", "txtTop10=5"});
  ExpectSameResult();
}

TEST_F(PgInPlace, StrataInPlaceEqualThoseOnTheImportedSheet) {
  // Typed bands with blanks (stratum of 0) and values below and above them; a total column
  // with blanks of its own.
  RunBoth("Stratify", {"lstTotals=amount", "lstTotals1=tax", "txtBands=-10;0;25;50;75"}, {"--press", "cmdDone"});
  ExpectSameResult();
  // Bands laid over the whole column's range.
  RunBoth("Stratify", {"lstTotals=amount", "lstTotals1=amount"}, {"--press", "cmdAutoFill", "--answer", "4", "--press", "cmdDone"});
  ExpectSameResult();
}

TEST_F(PgInPlace, DigitTestsInPlaceEqualThoseOnTheImportedSheet) {
  // Missing amounts (digit 0, asked about), zeros, negatives, amounts under 1 and a repeated one.
  RunBoth("Benford", {"lstColumns=amount", "chkTests(0)=1", "chkTests(1)=1", "chkTests(2)=1", "chkTests(3)=1"}, {"--yes"});
  ExpectSameResult();
  RunBoth("Benford", {"lstColumns=tax", "chkTests(0)=1", "chkCondensed=1"}, {"--yes"});
  ExpectSameResult();
  // Doubles whose four-decimal rendering carries into another digit, or rounds to nothing.
  odbc::OdbcConnections c;
  ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
  Exec(c, "DROP TABLE payments");
  Exec(c, "CREATE TABLE payments (id INTEGER, amount DOUBLE PRECISION)");
  Exec(c, "INSERT INTO payments VALUES (1, 9.99995), (2, 9.99994), (3, 99.99995), (4, 999.99995), (5, 0.99996), "
          "(6, 0.00004), (7, 0.00005), (8, -9.99996), (9, 1234567890123456789), (10, 1e-300), (11, 0.5), (12, 19.99995), "
          "(13, 0), (14, 123.45675), (15, 5e20)");
  RunBoth("Benford", {"lstColumns=amount", "chkTests(0)=1", "chkTests(1)=1", "chkTests(2)=1", "chkTests(3)=1"});
  ExpectSameResult();
}

TEST_F(PgInPlace, MediansAndModesAtTheirEdgesEqualThoseOnTheImportedSheet) {
  // amount (a decimal) and tax (a double): ties at the middle, even and odd counts, all values
  // equal, blanks, one number, one row, and equally frequent values whose first row is not the
  // smallest value's (the sheet's MODE takes the first).
  struct Case {
    const char* what;
    const char* rows;
  };
  const Case cases[] = {
      {"ties at the middle, even count", "(1, 1, 2), (2, 2, 2), (3, 2, 2), (4, 2, 3), (5, 3, 9), (6, 9, 9)"},
      {"odd count, middle pair apart", "(1, 7.25, 1.5), (2, -3, 2.5), (3, 10, 100), (4, 0, -1), (5, 7.5, 0)"},
      {"all equal", "(1, 5, 5), (2, 5, 5), (3, 5, 5), (4, 5, 5)"},
      {"blanks and one number", "(1, NULL, NULL), (2, NULL, 4), (3, 7, NULL)"},
      {"one row", "(1, 3.5, -2)"},
      {"equally frequent, larger first", "(1, 9, 0.5), (2, 1, 0.25), (3, 9, 0.25), (4, 1, 0.5), (5, 4, 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemakePayments("id INTEGER, amount NUMERIC(12,2), tax DOUBLE PRECISION", c.rows);
    RunBoth("Stats", {"lstColumns=amount,tax"});
    ExpectSameResult();
  }
  // A table large enough that the median comes from a sample's band (values repeated
  // thousands of times around the middle, blanks, and a mode tie broken by the first row).
  RemakePayments("id INTEGER, amount NUMERIC(12,2), tax DOUBLE PRECISION",
                 "(0, 77, 0.5)");
  odbc::OdbcConnections c;
  ASSERT_TRUE(c.Open(0, Connect())) << c.LastErrorText(0);
  Exec(c, "INSERT INTO payments SELECT g, CASE WHEN g % 50 = 0 THEN NULL ELSE ROUND((g % 97) * 1.25 - 40, 2) END, "
          "(g * 7919 % 30011) / 8.0 FROM generate_series(1, 30000) g");
  RunBoth("Stats", {"lstColumns=amount,tax,id"});
  ExpectSameResult();
}

TEST_F(PgInPlace, DuplicateKeysWithBlanksCaseAndDatesEqualThoseOnTheImportedSheet) {
  // Texts equal but for case; missing texts, empty texts; missing dates and amounts; zeros.
  RemakePayments("id INTEGER, name VARCHAR(10), paid DATE, amount NUMERIC(12,2)",
                 "(1, 'acme', '2020-01-01', 5), (2, 'ACME', '2020-01-01', 5.00), (3, NULL, NULL, NULL), "
                 "(4, NULL, NULL, NULL), (5, '', NULL, 0), (6, '', NULL, 0), (7, 'x', '2020-01-02', 0), "
                 "(8, 'X', '2020-01-02', NULL), (9, 'bolt', '2020-01-03', 1), (10, 'Bolt', '2020-01-04', 1), "
                 "(11, NULL, '2020-01-03', 1), (12, '', '2020-01-03', 2)");
  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"cmbPSortCol=name"}, {"cmbPSortCol=name", "cmbSSortCol=paid"},
        {"cmbPSortCol=paid", "cmbSSortCol=name"}, {"cmbPSortCol=amount"}}) {
    SCOPED_TRACE(keys.back());
    std::vector<std::string> sets = keys;
    sets.push_back("Option1(1)=True");
    RunBoth("Duplicates", sets);
    ExpectSameResult();
  }
}

TEST_F(PgInPlace, AgingInPlaceEqualsAgingOnTheImportedSheet) {
  // Dates before 1900 reach the sheet as texts: the program ages those rows as the sheet does.
  MakeAgingTable("DATE", "TIMESTAMP",
                 {"(106, 'Acme', '1850-01-01', '1850-01-01 00:00:00', 10)", "(107, 'Bolt', '2023-03-01', NULL, -11)"});
  const std::vector<std::string> limits{"dtAgeDate=3/31/2023", "txtIntervals(0)=30", "txtIntervals(1)=60",
                                        "txtIntervals(2)=90", "txtIntervals(3)="};
  const auto with = [&](std::vector<std::string> sets) {
    sets.insert(sets.end(), limits.begin(), limits.end());
    return sets;
  };
  RunBoth("Aging", with({"lstDates=posted", "lstTotals=amount"}));
  const std::string description = ExpectSameResult();
  EXPECT_NE(description.find("# Rows: 38"), std::string::npos) << description;
  EXPECT_EQ(description.find(env["TF_PG_PASSWORD"]), std::string::npos);
  RunBoth("Aging", with({"lstDates=stamp", "lstTotals=amount", "chkGroup=1", "cmbPSortCol=vendor", "chkChart=1"}));
  ExpectSameResult();
  RunBoth("Aging", with({"lstDates=posted", "lstTotals=None", "chkGroup=1", "cmbPSortCol=vendor", "cmbSSortCol=amount"}));
  ExpectSameResult();
}

TEST_F(PgInPlace, AStepRecordedOnATableTakesItsPasswordFromTheDataSourceWhenReplayed) {
  MakeAgingTable("DATE", "TIMESTAMP");
  ProgramResult r = Run({"record", "PgSteps"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Run({"run", "--source", Connect(), "--table", "payments", "Aging", "--set", "lstDates=stamp", "--set",
           "lstTotals=amount", "--set", "dtAgeDate=3/31/2023", "--record", "PgSteps", "-o", InPlaceOut()});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"record", "--stop", "PgSteps"}).status, 0);
  std::ifstream in(runner.Path("data/PgSteps.tallyframe"), std::ios::binary);
  const std::string macro((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(macro.find("Tallyframe.UseSource(\"DSN=tfpg"), std::string::npos) << macro;
  EXPECT_EQ(macro.find(env["TF_PG_PASSWORD"]), std::string::npos) << macro;

  // The data source's settings hold no password and no one is at a terminal: the step stops
  // the macro, naming what it wanted, and nothing is saved.
  r = Run({"macro", runner.Path("fresh.xlsx"), "PgSteps", "-o", SheetOut()});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("password"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(SheetOut()));
  EXPECT_EQ(r.All().find(env["TF_PG_PASSWORD"]), std::string::npos);

  // With the password in the data source's own settings the step replays as recorded.
  std::ifstream ini(env["ODBCINI"]);
  const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
  std::ofstream(runner.Path("odbc.ini")) << settings << "Password=" << env["TF_PG_PASSWORD"] << "\n";
  runner.SetEnv("ODBCINI", runner.Path("odbc.ini"));
  r = Run({"macro", runner.Path("fresh.xlsx"), "PgSteps", "-o", SheetOut()});
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectSameResult();
}

TEST_F(PgInPlace, ATextColumnIsRefusedAsATotalByName) {
  const ProgramResult r = Run({"run", "--source", Connect(), "--table", "payments", "Summarize", "--set",
                               "cmbPSortCol=region", "--set", "lstTotals=vendor", "-o", InPlaceOut()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a numeric column of the table: vendor"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tf::test
