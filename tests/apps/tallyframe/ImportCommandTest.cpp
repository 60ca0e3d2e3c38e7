// tallyframe import and tallyframe sources, run as a user runs them, against the SQLite ODBC
// driver registered in scratch ini files of the run's own folder (never /etc).

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppFixture.h"

namespace tf::test {
namespace {

// Adds an SQLite database and its ODBC registration in the scratch folder, so import and sources
// reach it as DSN shop without system configuration.
class ImportCommandTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The database file is created by the first Sql call below.
    db = runner.Path("shop.db");
    std::string driver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
    // Later directories override earlier ones, so the last one holding the driver wins. If none
    // holds it, the x86_64 path is kept.
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
      if (std::filesystem::exists(std::string(dir) + "/libsqlite3odbc.so")) driver = std::string(dir) + "/libsqlite3odbc.so";
    }
    // Registers the driver under the name SQLite3, which odbc.ini and the tests' --connect string
    // refer to.
    std::ofstream(runner.Path("odbcinst.ini")) << "[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=" << driver << "\n";
    std::ofstream(runner.Path("odbc.ini")) << "[shop]\nDriver=SQLite3\nDatabase=" << db
                                           << "\n";
    // unixODBC reads odbcinst.ini from the ODBCSYSINI folder and data sources from the ODBCINI
    // file. Both are set on the runner for the program runs.
    runner.SetEnv("ODBCSYSINI", runner.Folder());
    runner.SetEnv("ODBCINI", runner.Path("odbc.ini"));
    // Two tables: sales with two rows, one amount negative, and vendors with the single name Acme.
    Sql("CREATE TABLE sales (region TEXT, amount REAL);"
        "INSERT INTO sales VALUES ('West', 100.5), ('East', -20);"
        "CREATE TABLE vendors (name TEXT);"
        "INSERT INTO vendors VALUES ('Acme');");
  }

  // Runs SQL on the test database. An ASSERT inside a helper only returns from the helper, so a
  // failure marks the test failed but the caller goes on.
  void Sql(const std::string& sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error);
    // Copies the error text before sqlite3_free releases it; a null error means the statement
    // succeeded.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  std::string db;
};

TEST_F(ImportCommandTest, SourcesListsTheRegisteredSourceAndDriver) {
  const ProgramResult r = Run({"sources"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Each entry is indented two spaces under its heading.
  EXPECT_TRUE(Has(r.out, "Data Sources\n  DSN=shop  SQLite3\n")) << r.out;  // the source and its driver
  EXPECT_TRUE(Has(r.out, "Data Drivers\n  DRIVER={SQLite3}\n")) << r.out;
  // sources takes no arguments, so an extra one is a usage error.
  EXPECT_EQ(Run({"sources", "extra"}).status, 2);
}

TEST_F(ImportCommandTest, TablesAndAStatementIntoANewBookWithItsIndex) {
  const std::string out = runner.Path("imported.xlsx");
  // A table item and a statement item go into one new book, with an Index sheet listing them.
  const ProgramResult r = Run({"import", runner.Path("new.xlsx"), "--dsn", "shop", "--table", "sales", "--sql",
                               "SELECT name FROM vendors", "--index", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // The count names only the imported items; the Index sheet is not counted.
  EXPECT_TRUE(Has(r.err, "2 sheets imported: sales, SQL Query")) << r.err;
  const std::vector<std::string> sheets = SavedSheets(out);
  for (const char* name : {"sales", "SQL Query", "Index"}) {
    EXPECT_NE(std::find(sheets.begin(), sheets.end(), name), sheets.end()) << name;
  }
  // A header row taken from the column names, then one row per table row.
  EXPECT_EQ(SavedColumn(out, "sales", 1), (std::vector<std::string>{"region", "West", "East"}));
  EXPECT_EQ(SavedColumn(out, "SQL Query", 1), (std::vector<std::string>{"name", "Acme"}));
  EXPECT_FALSE(std::filesystem::exists(runner.Path("new.xlsx")));  // only -o is written

  // Another reader sees the same: typed values, the link formulas with their cached results.
  std::ofstream(runner.Path("check.py")) << R"(import sys, openpyxl
v = openpyxl.load_workbook(sys.argv[1], data_only=True)
f = openpyxl.load_workbook(sys.argv[1])
print(v["sales"]["B2"].value, v["sales"]["B3"].value, v["sales"]["A2"].value)
print(f["Index"]["A2"].value.startswith("=HYPERLINK("), v["Index"]["A2"].value, v["Index"]["C2"].value)
)";
  // 2>&1 puts any Python traceback into seen, so a missing openpyxl shows up in the failure
  // message instead of as an empty string.
  const std::string command = "/usr/bin/python3 " + runner.Path("check.py") + " " + out + " 2>&1";
  std::string seen;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) seen += buffer;
    ::pclose(pipe);
  }
  // Amounts come back as numbers, not text. The Index link's formula starts with HYPERLINK and has
  // the cached values sales and 3.
  EXPECT_EQ(seen, "100.5 -20 West\nTrue sales 3\n");
}

TEST_F(ImportCommandTest, IntoAnExistingBookInPlaceKeepsItsSheets) {
  // Uses a driver connection string instead of a DSN and saves back over sales.xlsx.
  const ProgramResult r = Run({"import", book, "--connect", "DRIVER={SQLite3};Database=" + db, "--table", "vendors",
                               "--in-place"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> sheets = SavedSheets(book);
  // Sales remains the first sheet, and vendors is added alongside it.
  EXPECT_EQ(sheets.front(), "Sales");
  EXPECT_NE(std::find(sheets.begin(), sheets.end(), "vendors"), sheets.end());
}

TEST_F(ImportCommandTest, RefusalsLeaveTheWorkbookAsItWas) {
  // The book's modification time, compared after all the refusals to show that none of them wrote
  // to it.
  const auto before = std::filesystem::last_write_time(book);
  const std::string out = runner.Path("out.xlsx");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Usage problems and an unknown table give status 2. A data source that will not open, or an
  // item that fails, gives 1.
  const Case cases[] = {
      {{"import", book, "--table", "sales", "-o", out}, 2, "give --dsn or --connect"},
      {{"import", book, "--dsn", "shop", "-o", out}, 2, "give at least one --table or --sql"},
      {{"import", book, "--dsn", "shop", "--table", "sales"}, 2, "give -o OUT or --in-place"},
      {{"import", book, "--dsn", "shop", "--table", "sales", "--in-place", "--new-workbook"}, 2, "--new-workbook"},
      // An unknown table is refused with the tables there are; a name is never spliced into SQL.
      {{"import", book, "--dsn", "shop", "--table", "sales; DROP TABLE sales", "-o", out},
       2,
       "the data source has no such table (tables: sales, vendors)"},
      {{"import", book, "--dsn", "nosuch", "--table", "sales", "-o", out}, 1, "Error opening DSN=nosuch"},
      // The only item fails and the error question is answered: nothing imported, nothing saved.
      {{"import", book, "--dsn", "shop", "--sql", "SELECT * FROM missing", "--no", "-o", out},
       1,
       "nothing was imported"},
      {{"import", book, "--dsn", "shop", "--table", "sales", "--yes", "--cancel-questions", "-o", out},
       2,
       "--cancel-questions"},
  };
  for (const Case& c : cases) {
    const ProgramResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, c.says)) << r.err;
    // No case may create out, whether it is refused up front or after a failed item.
    EXPECT_FALSE(std::filesystem::exists(out)) << r.err;
  }
  EXPECT_EQ(std::filesystem::last_write_time(book), before);
  // Five rows, the header and four data rows, just as SetUp wrote them.
  EXPECT_EQ(SavedColumn(book, "Sales", 1).size(), 5u);
  // A fresh import of sales succeeds after all the cases, so the table survived the case whose
  // table name carried a DROP statement.
  const ProgramResult still = Run({"import", runner.Path("n.xlsx"), "--dsn", "shop", "--table", "sales", "-o", out});
  EXPECT_EQ(still.status, 0) << still.err;  // the hostile name dropped nothing
}

TEST_F(ImportCommandTest, AFailedItemWithYesGoesOnWithTheOthers) {
  const std::string out = runner.Path("out.xlsx");
  // The failing statement comes first, so --yes must answer the error question for the run to
  // reach vendors.
  const ProgramResult r = Run({"import", runner.Path("n.xlsx"), "--dsn", "shop", "--sql", "SELECT * FROM missing",
                               "--table", "vendors", "--yes", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  // The error is still reported even though the run goes on and succeeds.
  EXPECT_TRUE(Has(r.err, "An error occurred while importing")) << r.err;
  EXPECT_EQ(SavedColumn(out, "vendors", 1), (std::vector<std::string>{"name", "Acme"}));
}

TEST_F(ImportCommandTest, TheDialogDrivenThroughRun) {
  // A click on a data source lists its tables, as in the dialog.
  const std::string out = runner.Path("out.xlsx");
  // Setting lstDataSources fills the table list so that lstTables can select vendors. cmdAdd then
  // adds it and cmdImport runs the import.
  const ProgramResult r = Run({"run", book, "ImportODBC", "--set", "lstDataSources=shop", "--set", "lstTables=vendors",
                               "--press", "cmdAdd", "--press", "cmdImport", "-o", out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SavedColumn(out, "vendors", 1), (std::vector<std::string>{"name", "Acme"}));
  // Importing through the dialog into the opened book keeps Sales first.
  EXPECT_EQ(SavedSheets(out).front(), "Sales");
}

TEST_F(ImportCommandTest, TheImportSpeaksTheUsersLanguage) {
  // The language preference persists across runs, so the next process reports in French.
  ASSERT_EQ(Run({"prefs", "set", "Language", "FR"}).status, 0);
  const ProgramResult r = Run({"import", runner.Path("n.xlsx"), "--dsn", "shop", "--sql", "SELECT * FROM missing",
                               "--no", "-o", runner.Path("out.xlsx")});
  EXPECT_EQ(r.status, 1);
  // The message names the failing item as SQL: followed by the statement.
  EXPECT_TRUE(Has(r.err, "Une erreur s'est produite lors de l'importation de SQL: SELECT * FROM missing")) << r.err;
  EXPECT_TRUE(Has(r.err, "Voulez-vous continuer à importer les autres éléments ?")) << r.err;
}

}  // namespace
}  // namespace tf::test
