// Import from the SQLite ODBC driver: values and their types, the dialog's lists and options,
// the row cut, empty tables, table names that try to break out of their quotes, the error
// question, cancelling, the preview and the worksheet index after an import.

#include <gtest/gtest.h>

#include "ImportFixture.h"
#include "addin/host/Range.h"
#include "base/DateSerial.h"
#include "import/BlockFetcher.h"
#include "import/OdbcConnections.h"
#include "import/OdbcImporter.h"
#include "import/frmImportODBCShowTable.h"
#include "table/CellComment.h"

namespace tf::test {
namespace {

// Reads one cell through a one-cell area, whose values are indexed from one.
Variant At(const host::WorksheetPtr& s, std::int32_t row, std::int32_t col) {
  return s->GetValues(host::Area{row, col, row, col})(1, 1);
}

TEST_F(ImportTest, TablesAndStatementsArriveAsTypedCells) {
  // Two rows cover a leading-zero code, formula-like text, multi-byte text, NULL, dates, a
  // timestamp, a bit and a date before 1900.
  Sql(db,
      "CREATE TABLE sales(id INTEGER, amount DOUBLE, code VARCHAR(10), note TEXT, day DATE, stamp TIMESTAMP, ok BIT,"
      " old DATE);"
      "INSERT INTO sales VALUES(1, 12.5, '00123', 'Zürich 日本 😀', '2024-01-31', '2024-01-31 06:00:00', 1, '1899-06-01');"
      "INSERT INTO sales VALUES(2, -3.25, '=1+1', NULL, '2024-02-29', NULL, 0, NULL);");
  auto f = Dialog();
  AddTables(*f, {"sales"});
  // A statement's result lands on a sheet named "SQL Query".
  ASSERT_TRUE(f->AddSQLQuery("SELECT code, amount * 2 AS doubled FROM sales ORDER BY id"));
  f->cmdImport_Click();
  // On failure the streamed messages show why the dialog stayed open.
  EXPECT_FALSE(f->IsLoaded()) << ::testing::PrintToString(ui.MessageTexts());

  host::WorksheetPtr s = Sheet("sales");
  ASSERT_TRUE(s);
  EXPECT_EQ(At(s, 1, 1), Variant("id"));
  EXPECT_EQ(At(s, 1, 7), Variant("ok"));
  EXPECT_EQ(At(s, 2, 1), Variant(1.0));
  EXPECT_EQ(At(s, 3, 2), Variant(-3.25));
  EXPECT_EQ(At(s, 2, 3), Variant("00123"));   // a code keeps its zeros
  EXPECT_EQ(At(s, 3, 3), Variant("=1+1"));    // a text never becomes a formula
  EXPECT_EQ(At(s, 2, 4), Variant("Zürich 日本 😀"));
  EXPECT_TRUE(At(s, 3, 4).IsEmpty());         // NULL
  EXPECT_EQ(At(s, 2, 5), Variant::Date(DateSerial(2024, 1, 31)));
  EXPECT_EQ(At(s, 3, 5), Variant::Date(DateSerial(2024, 2, 29)));
  EXPECT_EQ(At(s, 2, 8), Variant("1899-06-01"));  // before the first serial: its text
  // 06:00 is a quarter of a day, so 0.25 is added to the date serial.
  EXPECT_EQ(At(s, 2, 6), Variant::Date(DateSerial(2024, 1, 31) + 0.25));
  EXPECT_EQ(At(s, 2, 7), Variant(true));
  // One header row and two data rows across eight columns give the area from 1,1 to 3,8.
  EXPECT_EQ(s->UsedArea(), (host::Area{1, 1, 3, 8}));

  host::WorksheetPtr q = Sheet("SQL Query");
  ASSERT_TRUE(q);
  EXPECT_EQ(At(q, 1, 2), Variant("doubled"));
  EXPECT_EQ(At(q, 2, 1), Variant("00123"));
  // Row 3 holds id 2 (ORDER BY id), and -3.25 * 2 = -6.5.
  EXPECT_EQ(At(q, 3, 2), Variant(-6.5));
  // ImportedSheets lists the sheets in import order.
  EXPECT_EQ(f->ImportedSheets(), (std::vector<std::string>{"sales", "SQL Query"}));
}

TEST_F(ImportTest, EmptyTableLeavesNoSheetUnlessKept) {
  Sql(db, "CREATE TABLE empty(a INTEGER, b TEXT);");
  // A fresh dialog for each pass. The first pass (not kept) leaves no sheet, so the second pass's
  // lookup of "empty" cannot find a leftover.
  for (const bool keep : {false, true}) {
    auto f = Dialog();
    f->Get("chkImportEmptyTables").SetValue(Variant(keep ? kChecked : kUnchecked));
    AddTables(*f, {"empty"});
    f->cmdImport_Click();
    EXPECT_EQ(Sheet("empty") != nullptr, keep);
    if (keep) {
      // A kept empty table gives a sheet with only its header row; column 2 is "b".
      EXPECT_EQ(At(Sheet("empty"), 1, 2), Variant("b"));
    }
  }
}

// Of 70000 rows, 65534 are kept. With the header, row 65535 is the last used row, and it holds n =
// 65534.
TEST_F(ImportTest, SeventyThousandRowsAreCutAt65534) {
  Sql(db,
      "CREATE TABLE big(n INTEGER, t VARCHAR(20));"
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 70000) "
      "INSERT INTO big SELECT x, 'row ' || x FROM c;");
  auto f = Dialog();
  AddTables(*f, {"big"});
  f->cmdImport_Click();
  host::WorksheetPtr s = Sheet("big");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->UsedArea().row2, 65535);  // the header and 65534 rows
  EXPECT_EQ(At(s, 65535, 1), Variant(65534.0));
  EXPECT_EQ(At(s, 65535, 2), Variant("row 65534"));
  EXPECT_NE(std::find(ui.MessageTexts().begin(), ui.MessageTexts().end(),
                      "Only the first 65534 rows were imported from big"),
            ui.MessageTexts().end());
}

// Names with a double quote, a bracket and an apostrophe. Pasted into a statement unquoted, the
// first one would drop keep.
TEST_F(ImportTest, TableNamesCannotChangeTheStatement) {
  Sql(db,
      "CREATE TABLE keep(a INTEGER); INSERT INTO keep VALUES(7);"
      "CREATE TABLE \"x\"\"; DROP TABLE keep; --\"(v INTEGER); INSERT INTO \"x\"\"; DROP TABLE keep; --\" VALUES(1);"
      "CREATE TABLE \"odd]name\"(v INTEGER); INSERT INTO \"odd]name\" VALUES(2);"
      "CREATE TABLE \"it's\"(v INTEGER); INSERT INTO \"it's\" VALUES(3);");
  auto f = Dialog();
  // Adds every listed table: the four created above.
  f->cmdAddAll_Click();
  ASSERT_EQ(f->Items().size(), 4u);
  f->cmdImport_Click();
  EXPECT_EQ(At(Sheet("x\"; DROP TABLE keep; --"), 2, 1), Variant(1.0));
  EXPECT_EQ(At(Sheet("odd_name"), 2, 1), Variant(2.0));  // "]" is no sheet-name character
  EXPECT_EQ(At(Sheet("it's"), 2, 1), Variant(3.0));
  EXPECT_EQ(At(Sheet("keep"), 2, 1), Variant(7.0));      // still there, read after the others
}

// ExecuteTable returns the statement it ran. It returns empty text and fills error when no quoting
// form fits the name.
TEST_F(ImportTest, TableFormsAreTriedInTurn) {
  Sql(db, "CREATE TABLE t(v INTEGER); INSERT INTO t VALUES(5);");
  odbc::OdbcConnections c;
  ASSERT_TRUE(c.Open(0, Connect()));
  const std::string quote = c.IdentifierQuote(0);
  // The SQLite driver reports a one-character identifier quote.
  EXPECT_EQ(quote.size(), 1u);
  odbc::OdbcImporter importer(c, 0);
  std::string error;
  // The driver's own character first.
  EXPECT_EQ(importer.ExecuteTable({false, "", "t", ""}, quote, error), "Select * From " + quote + "t" + quote);
  // A driver without one: the bracket form is the first guess, and SQLite takes it.
  EXPECT_EQ(importer.ExecuteTable({false, "", "t", ""}, "", error), "Select * From [t]");
  // A name that no form can hold safely is not guessed at.
  EXPECT_TRUE(importer.ExecuteTable({false, "", "a'b", ""}, "", error).empty());
  EXPECT_FALSE(error.empty());
}

// v1 stays listed although its base table was dropped. With no tables left, showing tables alone
// lists nothing.
TEST_F(ImportTest, ViewsAndSystemTablesShowOnlyWhenAsked) {
  Sql(db, "CREATE TABLE base(v INTEGER); CREATE VIEW v1 AS SELECT v FROM base; DROP TABLE base;"
          "CREATE VIEW v2 AS SELECT 1 AS one;");
  auto f = Dialog();
  f->Get("chkShowTables").SetValue(Variant(kChecked));
  EXPECT_EQ(f->Get("lstTables").ListCount(), 0);
  f->Get("chkShowViews").SetValue(Variant(kChecked));
  EXPECT_EQ(f->Get("lstTables").ListCount(), 2);
  // Views are listed with two spaces and "(View)" after the name; the sheet takes the bare name.
  EXPECT_GE(f->Get("lstTables").FindItem("v2  (View)"), 0);
  AddTables(*f, {"v2  (View)"});
  f->cmdImport_Click();
  EXPECT_EQ(At(Sheet("v2"), 2, 1), Variant(1.0));
}

TEST_F(ImportTest, ListsDataSourcesDriversAndReportsFailures) {
  Sql(db, "CREATE TABLE t(v INTEGER);");
  // Left unconnected, so the data source and driver lists can be checked before any table is
  // listed.
  auto f = Dialog(false);
  const Control& sources = f->Get("lstDataSources");
  ASSERT_GE(sources.FindItem("tfsqlite"), 0);
  EXPECT_GE(f->Get("lstDrivers").FindItem("SQLite3"), 0);
  // Picking a data source writes "DSN=name" and connects, which lists its tables.
  f->Get("lstDataSources").SetListIndex(sources.FindItem("tfsqlite"));
  EXPECT_EQ(f->Get("txtConnect").Text(), "DSN=tfsqlite");
  EXPECT_GE(f->Get("lstTables").FindItem("t"), 0);
  // Picking a driver writes only the DRIVER={...}; part, with no database.
  f->Get("lstDrivers").SetListIndex(f->Get("lstDrivers").FindItem("SQLite3"));
  EXPECT_EQ(f->Get("txtConnect").Text(), "DRIVER={SQLite3};");

  ui.ClearRecord();
  f->Get("txtConnect").SetText("DSN=nosuch;PWD=hunter2");
  f->cmdConnect_Click();
  ASSERT_EQ(ui.Messages().size(), 1u);
  // The error message starts with the masked connection text; the password becomes asterisks.
  EXPECT_EQ(ui.MessageTexts()[0].rfind("Error opening DSN=nosuch;PWD=********\r\n", 0), 0u) << ui.MessageTexts()[0];
  EXPECT_EQ(ui.MessageTexts()[0].find("hunter2"), std::string::npos);
  EXPECT_FALSE(f->Connected());
  // No tables: the import says so and stays open.
  ui.ClearRecord();
  // After the failed connect, nothing is in the import list.
  f->cmdImport_Click();
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"You have not selected any tables to import"});
  EXPECT_TRUE(f->IsLoaded());
}

TEST_F(ImportTest, ErrorQuestionDecidesWhetherToGoOn) {
  Sql(db, "CREATE TABLE good(v INTEGER); INSERT INTO good VALUES(1);");
  // The failing query is queued before "good", so the question comes first. No stops the import,
  // so "good" is never made; Yes goes on to import it.
  for (const MsgBoxResult answer : {MsgBoxResult::No, MsgBoxResult::Yes}) {
    auto f = Dialog();
    ASSERT_TRUE(f->AddSQLQuery("SELECT * FROM missing"));
    AddTables(*f, {"good"});
    ui.ClearRecord();
    ui.QueueAnswer(answer);
    f->cmdImport_Click();
    ASSERT_FALSE(ui.Messages().empty());
    const ScriptedUi::Message& m = ui.Messages()[0];
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.buttons, MsgBoxButtons::YesNo);
    EXPECT_EQ(m.text.rfind("An error occurred while importing SQL: SELECT * FROM missing\r\nError: ", 0), 0u) << m.text;
    EXPECT_NE(m.text.find("missing"), std::string::npos);
    EXPECT_NE(m.text.find("\r\nWould you like to continue importing other items?"), std::string::npos);
    EXPECT_EQ(Sheet("good") != nullptr, answer == MsgBoxResult::Yes);
    if (answer == MsgBoxResult::Yes) book->FindWorksheet("good")->Delete();
  }
}

TEST_F(ImportTest, NewWorkbookWithIndex) {
  Sql(db, "CREATE TABLE a(v INTEGER); INSERT INTO a VALUES(1); CREATE TABLE b(w TEXT); INSERT INTO b VALUES('x');");
  auto f = Dialog();
  f->Get("chkNewWKB").SetValue(Variant(kChecked));
  f->Get("chkIndex").SetValue(Variant(kChecked));
  AddTables(*f, {"a", "b"});
  f->cmdImport_Click();
  host::WorkbookPtr made = app->ActiveWorkbook();
  ASSERT_NE(made, book);
  std::vector<std::string> names;
  for (const auto& e : made->Sheets()) names.push_back(e.name);
  // The new book's own sheet is gone; the index lands after the active (first imported) sheet.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "Index", "b"}));
  host::WorksheetPtr index = made->FindWorksheet("Index");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->GetText(2, 1), "a");
  EXPECT_EQ(index->GetText(3, 1), "b");
  EXPECT_EQ(app->ActiveSheet()->Name(), "Index");
  EXPECT_EQ(book->WorksheetCount(), 1);  // the workbook that was active is untouched
}

// hex of 20000 zero bytes is 40000 '0' characters, and "00" to "ab" keeps that length. So row 1
// holds 40000 characters, and row 2 holds 300 'q' from SQLite's printf precision on %c.
TEST_F(ImportTest, LongTextsKeepWhatACellHolds) {
  Sql(db, "CREATE TABLE t(v TEXT, w VARCHAR(5));"
          "INSERT INTO t VALUES(substr(replace(hex(zeroblob(20000)), '00', 'ab'), 1, 40000), 'longer than five');"
          "INSERT INTO t VALUES(printf('%.300c', 'q'), 'x');");
  auto f = Dialog();
  AddTables(*f, {"t"});
  f->cmdImport_Click();
  host::WorksheetPtr s = Sheet("t");
  ASSERT_TRUE(s);
  // 32767 is the most a cell keeps, so the 40000-character text is cut to it.
  EXPECT_EQ(At(s, 2, 1).Text().size(), 32767u);
  EXPECT_EQ(At(s, 3, 1).Text(), std::string(300, 'q'));
  EXPECT_EQ(At(s, 2, 2), Variant("longer than five"));  // a declared size the data outgrows
}

TEST_F(ImportTest, CancelKeepsTheRowsFetched) {
  Sql(db, "CREATE TABLE big(n INTEGER);"
          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000) INSERT INTO big SELECT x FROM c;"
          "CREATE TABLE later(v INTEGER); INSERT INTO later VALUES(1);");
  auto f = Dialog();
  AddTables(*f, {"big", "later"});
  // Canceling in the middle of "big" also skips "later" and closes the status display.
  ui.CancelAfterPolls(2);
  f->cmdImport_Click();
  host::WorksheetPtr s = Sheet("big");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->UsedArea().row2, 2001);  // two blocks of a thousand rows, then the cancel
  EXPECT_EQ(At(s, 2001, 1), Variant(2000.0));
  EXPECT_FALSE(Sheet("later"));
  EXPECT_FALSE(ui.StatusOpen());
}

TEST_F(ImportTest, PreviewShowsAtMost250Rows) {
  Sql(db, "CREATE TABLE big(n INTEGER, t VARCHAR(9));"
          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300) INSERT INTO big SELECT x, 'r' || x FROM c;"
          "CREATE TABLE small(n INTEGER); INSERT INTO small VALUES(1),(2),(3);");
  auto f = Dialog();
  odbc::OdbcConnections c;
  ASSERT_TRUE(c.Open(0, Connect()));
  frmImportODBCShowTable big;
  std::string error;
  // Fill reads at most 250 rows, and the caption says whether these are the first 250 or all of
  // them.
  ASSERT_TRUE(big.Fill(c, 0, {false, "", "big", ""}, error)) << error;
  EXPECT_EQ(big.Caption(), "big - First 250 Rows");
  // 251 grid rows: the header row and 250 data rows.
  EXPECT_EQ(big.Get("grdTable").Rows(), 251);
  EXPECT_EQ(big.Get("grdTable").TextMatrix(250, 1), "r250");
  // Column info turns the grid to one row per column, with the name in column 0 and the type in
  // column 1, so row 2 is t, a VARCHAR.
  big.cmdColumnInfo_Click();
  EXPECT_EQ(big.Get("grdTable").TextMatrix(1, 0), "n");
  EXPECT_EQ(big.Get("grdTable").TextMatrix(2, 1), "VARCHAR");
  frmImportODBCShowTable small;
  ASSERT_TRUE(small.Fill(c, 0, {false, "", "small", ""}, error));
  EXPECT_EQ(small.Caption(), "small - All 3 Rows");
  // CopyText ends every row, the header included, with CRLF.
  EXPECT_EQ(small.CopyText(), "n\r\n1\r\n2\r\n3\r\n");
}

TEST_F(ImportTest, SlotsAreCheckedBeforeTheDriverIsCalled) {
  Sql(db, "CREATE TABLE t(v INTEGER);");
  odbc::OdbcConnections c;
  // Every slot from 0 to kSlotCount - 1 is filled, so FreeSlot has none to give.
  for (int i = 0; i < odbc::kSlotCount; ++i) ASSERT_TRUE(c.Open(i, Connect())) << i;
  EXPECT_EQ(c.FreeSlot(), -1);
  EXPECT_FALSE(c.Open(5, Connect()));  // in use
  // Slots 33 and -1 fall outside the range, and a closed slot (7) is refused; ColumnCount gives -1
  // for it.
  EXPECT_FALSE(c.Execute(33, "select 1"));
  EXPECT_FALSE(c.Execute(-1, "select 1"));
  c.Close(7);
  EXPECT_EQ(c.FreeSlot(), 7);
  EXPECT_FALSE(c.Execute(7, "select 1"));
  EXPECT_EQ(c.ColumnCount(7), -1);
  EXPECT_TRUE(c.Execute(8, "select 1"));
  EXPECT_EQ(c.ColumnCount(8), 1);
  // The driver's diagnostics: state and message of record 1.
  EXPECT_FALSE(c.Execute(8, "select * from nowhere"));
  // The diagnostic state is a five-character code.
  EXPECT_EQ(c.LastErrorCode(8).size(), 5u);
  EXPECT_NE(c.LastErrorText(8).find("nowhere"), std::string::npos);
}

TEST_F(ImportTest, PasswordsNeverReachTheLog) {
  ScratchLog log;
  Sql(db, "CREATE TABLE t(v INTEGER);");
  odbc::OdbcConnections c;
  // In the braced value, "}}" stands for a literal brace, so the password is "se;cr}et" with its
  // semicolon kept inside.
  ASSERT_TRUE(c.Open(0, Connect() + "PWD={se;cr}}et}"));
  EXPECT_EQ(c.ConnectionText(0).find("se;cr"), std::string::npos);
  const std::string text = log.Text();
  EXPECT_NE(text.find("OdbcConnections.Open"), std::string::npos);
  EXPECT_EQ(text.find("se;cr"), std::string::npos) << text;
}

// The path is braced because of its ";", and SystemDB takes the same path with the .sdw extension.
// The .qbw path goes in unbraced under the driver named in the settings.
TEST_F(ImportTest, AccountingFilesGetTheirConnectionStrings) {
  EXPECT_EQ(frmImportODBC::AccountingConnection("/data/co;1.sdb"),
            "DRIVER={Simply Accounting ODBC Driver};DBQ={/data/co;1.sdb};UID=tlebbpgt;SystemDB={/data/co;1.sdw};");
  // Saved user settings replace the default user and the QuickBooks driver name.
  modPerUser::SaveUserSetting("Settings", "SimplyAccountingUser", "auditor");
  modPerUser::SaveUserSetting("Settings", "QuickBooksDriver", "QB");
  EXPECT_NE(frmImportODBC::AccountingConnection("/data/co.SDB").find("UID=auditor;"), std::string::npos);
  EXPECT_EQ(frmImportODBC::AccountingConnection("/data/company.qbw"), "DRIVER={QB};DBQ=/data/company.qbw;");
}

}  // namespace
}  // namespace tf::test
