// Import from PostgreSQL through the Unicode driver: the login prompt (cancelled, answered),
// values of the server's types, block fetching, and the quoting forms tried in turn on a
// dialect that takes only double quotes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "ImportFixture.h"
#include "base/DateSerial.h"
#include "import/BlockFetcher.h"
#include "import/OdbcConnections.h"
#include "import/OdbcImporter.h"

namespace tf::test {
namespace {

// The server the test scripts started: its env file (port, password, ini folder).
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

class PgTest : public ImportTest {
 protected:
  void SetUp() override {
    env = ServerEnv();
    ASSERT_FALSE(env["TF_PG_PORT"].empty())
        << "no PostgreSQL server: run through ctest (fixture \"postgres\"), or start one with "
           "tests/import/pg-server.sh start DIR and set TF_PG_ENV=DIR/env";
    ImportTest::SetUp();
    // The server's ini files: its data source "tfpg" and the Unicode driver.
    ::setenv("ODBCSYSINI", env["ODBCSYSINI"].c_str(), 1);
    ::setenv("ODBCINI", env["ODBCINI"].c_str(), 1);
    ASSERT_TRUE(c.Open(0, "DSN=tfpg;PWD=" + env["TF_PG_PASSWORD"])) << c.LastErrorText(0);
  }
  void Run(const std::string& sql) { ASSERT_TRUE(c.Execute(0, sql)) << c.LastErrorText(0) << " in " << sql; }

  std::map<std::string, std::string> env;
  odbc::OdbcConnections c;
};

TEST_F(PgTest, LoginPromptCancelledOrAnswered) {
  Run("DROP TABLE IF EXISTS pt; CREATE TABLE pt(v integer); INSERT INTO pt VALUES (4)");
  ui.QueueInput(std::nullopt);  // the password prompt, cancelled
  auto f = Dialog(false);
  f->Get("txtConnect").SetText("DSN=tfpg");
  f->cmdConnect_Click();
  ASSERT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(ui.MessageTexts()[0], "Error opening DSN=tfpg\r\nCancelled by user");
  EXPECT_FALSE(f->Connected());
  ASSERT_EQ(ui.Prompts().size(), 1u);
  ui.ClearRecord();
  ui.QueueInput(env["TF_PG_PASSWORD"]);
  f->cmdConnect_Click();
  EXPECT_TRUE(ui.Messages().empty()) << ui.MessageTexts()[0];
  ASSERT_TRUE(f->Connected());
  AddTables(*f, {"pt"});
  f->cmdImport_Click();
  ASSERT_TRUE(Sheet("pt"));
  EXPECT_EQ(Sheet("pt")->Range("A2").Value(), Variant(4.0));
  // Neither the log-safe text nor the remembered setting holds the password.
  EXPECT_EQ(modPerUser::GetUserSetting("ImportODBC", "Connect", "").find(env["TF_PG_PASSWORD"]), std::string::npos);
}

TEST_F(PgTest, ServerTypesBecomeCells) {
  Run("DROP TABLE IF EXISTS typed; CREATE TABLE typed(i integer, big bigint, small numeric(10,2), wide numeric(30,10),"
      " f float8, b boolean, d date, ts timestamp, name varchar(40), note text, raw bytea)");
  Run("INSERT INTO typed VALUES (1, 9007199254740993, 12.34, 12345678901234567890.1234567891, 'NaN', true,"
      " '2024-02-29', '2024-02-29 18:00:00', 'Grüße ✓', 'long note', '\\x0aff'),"
      " (NULL, -5, -0.5, 1.5, 'Infinity', false, '1850-01-01', NULL, '007', NULL, NULL)");
  auto f = Dialog(false);
  ASSERT_TRUE(f->Connect("DSN=tfpg;PWD=" + env["TF_PG_PASSWORD"]));
  AddTables(*f, {"typed"});
  f->cmdImport_Click();
  host::WorksheetPtr s = Sheet("typed");
  ASSERT_TRUE(s) << ::testing::PrintToString(ui.MessageTexts());
  auto at = [&](const char* a) { return s->Range(a).Value(); };
  EXPECT_EQ(at("A2"), Variant(1.0));
  EXPECT_EQ(at("B2"), Variant("9007199254740993"));  // beyond what a double keeps exactly
  EXPECT_EQ(at("B3"), Variant(-5.0));
  EXPECT_EQ(at("C2"), Variant(12.34));
  EXPECT_EQ(at("D2"), Variant("12345678901234567890.1234567891"));
  EXPECT_EQ(at("D3"), Variant(1.5));
  EXPECT_EQ(at("E2"), Variant("NaN"));  // never a non-finite number in a cell
  EXPECT_EQ(at("E3"), Variant("Infinity"));
  EXPECT_EQ(at("F2"), Variant("1"));  // the driver gives booleans as characters (its BoolsAsChar)
  EXPECT_EQ(at("G2"), Variant::Date(DateSerial(2024, 2, 29)));
  EXPECT_EQ(at("H2"), Variant::Date(DateSerial(2024, 2, 29) + 0.75));
  EXPECT_EQ(at("I2"), Variant("Grüße ✓"));
  EXPECT_EQ(at("I3"), Variant("007"));
  EXPECT_EQ(at("J2"), Variant("long note"));
  EXPECT_EQ(at("K2"), Variant("0x0AFF"));
  EXPECT_TRUE(at("A3").IsEmpty());
}

TEST_F(PgTest, OrdinaryTablesAreFetchedInBlocks) {
  Run("DROP TABLE IF EXISTS many; CREATE TABLE many AS SELECT g AS n, 'row ' || g::text AS label, g * 0.5 AS half"
      " FROM generate_series(1, 2500) g");
  Run("ALTER TABLE many ALTER COLUMN label TYPE varchar(20)");
  ASSERT_TRUE(c.Execute(0, "SELECT n, label FROM many ORDER BY n"));
  odbc::BlockFetcher fetcher(c, 0);
  ASSERT_TRUE(fetcher.Prepare());
  EXPECT_FALSE(fetcher.RowByRow());
  std::vector<Variant> cells;
  EXPECT_EQ(fetcher.Next(cells), odbc::kFetchBlockRows);
  EXPECT_EQ(cells[2 * 999], Variant(1000.0));
  EXPECT_EQ(cells[2 * 999 + 1], Variant("row 1000"));
  EXPECT_EQ(fetcher.Next(cells), 1000);
  EXPECT_EQ(fetcher.Next(cells), 500);
  EXPECT_EQ(fetcher.Next(cells), 0);
}

TEST_F(PgTest, QuotingFormsAreTriedUntilOneExecutes) {
  Run("DROP TABLE IF EXISTS \"Mixed Case\"; CREATE TABLE \"Mixed Case\"(v integer); INSERT INTO \"Mixed Case\" VALUES (9)");
  odbc::OdbcImporter importer(c, 0);
  std::string error;
  EXPECT_EQ(c.IdentifierQuote(0), "\"");
  // As if the driver had no quote character: brackets, back-quotes and apostrophes fail here.
  EXPECT_EQ(importer.ExecuteTable({false, "public", "Mixed Case", ""}, "", error),
            "Select * From \"public\".\"Mixed Case\"");
  Run("DROP TABLE IF EXISTS \"a\"\"b\"; CREATE TABLE \"a\"\"b\"(v integer)");
  EXPECT_EQ(importer.ExecuteTable({false, "public", "a\"b", ""}, "\"", error),
            "Select * From \"public\".\"a\"\"b\"");
}

}  // namespace
}  // namespace tf::test
