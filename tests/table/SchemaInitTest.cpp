// Building a schema: which sheets are refused and with what message, type detection over the
// sampled rows, decimals, column names, the column dictionary and the tag column.

#include "TableFixture.h"
#include "addin/host/Font.h"
#include "table/ColumnNames.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

// The exact refusal text; tests compare whole message lists against it, so any change to the
// wording in the schema must be made here as well.
const char* const kRefusal =
    "Error: Tallyframe was unable to understand the format of the current worksheet. This may be for one or more "
    "of the following reasons:\r\n\r\n"
    "       The sheet does not contain valid column headers in row 1\r\n"
    "       The sheet may contain blank rows or merged cells\r\n"
    "       The sheet may contain cells with errors or invalid formatting\r\n"
    "       The workbook or sheet may be protected";

// The cases show that a table has to start at A1 with a header row and at least one data row. A
// header-only sheet is refused with the message unless the quiet flag is set, in which case it is
// accepted.
TEST_F(TableTest, RefusesSheetsThatAreNotTablesAndSaysWhyForTheActiveSheet) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, Variant>> cells;
    // Passed as the fourth argument of Init; it decides whether a header-only sheet counts as a
    // table.
    bool quiet;
    // The expected return of Init, and also whether Worksheet() ends up non-null.
    bool accepted;
  };
  const Case cases[] = {
      {"starts in A2", {{"A2", Variant("Name")}, {"A3", Variant(1.0)}}, false, false},
      {"starts in B1", {{"B1", Variant("Name")}, {"B2", Variant(1.0)}}, false, false},
      {"one row", {{"A1", Variant("Name")}, {"B1", Variant("Amount")}}, false, false},
      {"one row, quiet", {{"A1", Variant("Name")}, {"B1", Variant("Amount")}}, true, true},
      {"a table", {{"A1", Variant("Name")}, {"A2", Variant("x")}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::WorksheetPtr ws = book->AddWorksheet();
    for (const auto& [address, value] : c.cells) ws->Range(address).SetValue(value);
    // Clears messages from the earlier cases so that each case sees only its own.
    ui.ClearRecord();
    clsWorksheetSchema schema;
    EXPECT_EQ(schema.Init("", "", false, c.quiet), c.accepted);
    EXPECT_EQ(schema.Worksheet() != nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(ui.Messages().empty());
    } else {
      EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kRefusal});
      // A refused schema reports zero columns, so callers must not read columns after a false
      // Init.
      EXPECT_EQ(schema.ColumnCount(), 0);
    }
  }
}

// The same schema object is reused for every Init. Protection is checked anew on each call, so
// IsProtected follows the latest sheet only.
TEST_F(TableTest, RefusalOfANamedOrQuietSheetIsSilentUnlessItIsProtected) {
  host::WorksheetPtr other = book->AddWorksheet();
  other->SetName("Blank");
  clsWorksheetSchema schema;
  EXPECT_FALSE(schema.Init(book->Name(), "Blank"));  // named: refused silently
  EXPECT_TRUE(ui.Messages().empty());
  // With no arguments Init reads the active sheet, which is the blank sheet just added. The
  // refusal message is shown for it.
  EXPECT_FALSE(schema.Init());  // the active sheet (the blank one): the refusal is shown
  EXPECT_EQ(ui.Messages().size(), 1u);

  Fill({{Variant("Name")}, {Variant("x")}});
  sheet->Protect();
  ui.ClearRecord();
  // The sheet is named and the call is quiet, yet the message still appears because the sheet is
  // protected.
  EXPECT_FALSE(schema.Init(book->Name(), "Sales", false, true));
  EXPECT_TRUE(schema.IsProtected());
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{kRefusal});

  sheet->Unprotect();
  // Protecting the workbook rather than the sheet also produces the refusal message.
  book->Protect("", true, false);
  ui.ClearRecord();
  EXPECT_FALSE(schema.Init(book->Name(), "Sales", false, true));
  EXPECT_EQ(ui.Messages().size(), 1u);
  book->Unprotect("");
  // Once protection is gone the same call succeeds and IsProtected is reset to false.
  EXPECT_TRUE(schema.Init(book->Name(), "Sales", false, true));
  EXPECT_FALSE(schema.IsProtected());
}

// Rows 3 to 5 are blank but lie inside the used range. The sheet is kept with a warning that names
// the sheet and the last row.
TEST_F(TableTest, BlankLastRowIsWarnedAboutAndTheSheetAccepted) {
  Fill({{Variant("Name"), Variant("Amount")}, {Variant("a"), Variant(1.0)}});
  R("B5").Font().SetBold(true);  // a formatted but empty cell extends the used range
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{"Warning: The bottom of the sheet named Sales contains one or more empty rows "
                                     "ending at row: 5 These trailing blank rows may cause problems when processing "
                                     "your data and should probably be deleted."});
  EXPECT_EQ(schema.LastRow(), 5);
  // Data rows are LastRow minus the header row: 5 − 1 = 4, so the three blank rows are counted.
  EXPECT_EQ(schema.DataRowCount(), 4);
  ui.ClearRecord();
  ASSERT_TRUE(schema.Init("", "", false, true));
  EXPECT_TRUE(ui.Messages().empty());
}

// Per the expected types, empty cells, booleans and errors do not decide a type; the first other
// cell does. Bools (true, #N/A, false) stays undetermined, Mixed (empty, "t") becomes text, and
// Num stays a number even though a date follows.
TEST_F(TableTest, TypeDetectionLooksAtTheFirstDecidingCellOfTheSample) {
  Fill({{Variant("Text"), Variant("Num"), Variant("Date"), Variant("Bools"), Variant("Mixed"), Variant("Late")}});
  Fill({{Variant("a"), Variant(5.0), Variant::Date(45000.0), Variant(true), Variant(), Variant()},
        {Variant(1.0), Variant::Date(45001.0), Variant(1.0), Variant::Error(ErrorCode::NA), Variant("t"), Variant()},
        {Variant(2.0), Variant(7.0), Variant("x"), Variant(false), Variant(3.0), Variant()}},
       2);
  // Rows 251 to 1001 lie outside the sample: the "Late" column's numbers there do not count.
  Block late(751, 1);
  // Block is 1-based; rows 1 to 751 of the block land on sheet rows 251 to 1001 of column 6.
  for (std::int32_t r = 1; r <= 751; ++r) late(r, 1) = Variant(static_cast<double>(r));
  sheet->SetValues(host::Area{251, 6, 1001, 6}, late);

  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  // The last row is 1001, so data rows = 1001 − 1 = 1000, although only the sample decides types.
  EXPECT_EQ(schema.DataRowCount(), 1000);
  const int expected[] = {kColText, kColNumber, kColDate, kColUndetermined, kColText, kColUndetermined};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(schema.iColTypes(c), expected[c - 1]) << schema.ColumnName(c);
}

// Header-only sheets need the quiet flag to be accepted; with no data to sample, their columns
// default to text.
TEST_F(TableTest, HeaderOnlySheetHasTextColumns) {
  Fill({{Variant("Name"), Variant("Amount")}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init("", "", false, true));
  EXPECT_EQ(schema.DataRowCount(), 0);
  EXPECT_EQ(schema.iColTypes(2), kColText);
}

// 1.5 and 2.25 give 2, the most places. 1.125 has 3 places and 0.1 has 1; both round up to the
// next even count, 4 and 2. Whole numbers give 0, and 1.12345 keeps 5.
TEST_F(TableTest, DecimalsAreTheMostInTheSampleWithOneAndThreeRoundedUp) {
  struct Case {
    std::vector<double> values;
    int decimals;
  };
  const Case cases[] = {{{1.5, 2.25}, 2}, {{1.125}, 4}, {{1, 20, 300}, 0}, {{0.1}, 2}, {{1.12345, 2}, 5}};
  for (const Case& c : cases) {
    host::WorksheetPtr ws = book->AddWorksheet();
    ws->Range("A1").SetValue(Variant("Amount"));
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      ws->Cell(static_cast<std::int32_t>(i) + 2, 1).SetValue(Variant(c.values[i]));
    }
    clsWorksheetSchema schema;
    ASSERT_TRUE(schema.Init());
    EXPECT_EQ(schema.iColDecs(1), c.decimals) << c.values[0];
  }
}

// Spaces and stray punctuation are dropped, comparison operators become words, and letters with
// accents are kept. A leading digit or a leading space gets a "_" prefix, and "(?)" yields "_"
// while an empty header stays empty.
TEST_F(TableTest, HeaderCleaning) {
  const std::pair<const char*, const char*> cases[] = {
      {"Net Amount %", "NetAmountPct"}, {"Qty>=10", "QtyGEq10"},   {"1st Quarter", "_1stQuarter"},
      {" Amount", "_Amount"},           {"(?)", "_"},              {"", ""},
      {"a<=b", "aLEqb"},                {"x=y", "xEqy"},           {"a<b>c", "aLessbGreaterc"},
      {"_id", "_id"},                   {"Montant réel", "Montantréel"}, {"été", "été"},
  };
  for (const auto& [header, name] : cases) EXPECT_EQ(CleanColumnName(header), name) << header;
  // The suffix uses spreadsheet column letters: 28 = 26 + 2 → AB, 256 = 9·26 + 22 → IV, and 703 =
  // 26 + 26² + 1 → AAA.
  EXPECT_EQ(DefaultColumnName(28), "ColumnAB");
  EXPECT_EQ(DefaultColumnName(256), "ColumnIV");
  EXPECT_EQ(DefaultColumnName(703), "ColumnAAA");
}

// A value in row 2, column 28 widens the used range to 28 columns. The blank header at column 28
// therefore gets the default name ColumnAB.
TEST_F(TableTest, ColumnNamesFromHeadersThatAreNotTexts) {
  sheet->SetValue(host::Area::Cell(1, 1), Variant("Net Amount"));
  sheet->SetValue(host::Area::Cell(1, 3), Variant(2024.0));
  sheet->SetValue(host::Area::Cell(1, 4), Variant::Error(ErrorCode::Div0));
  sheet->SetValue(host::Area::Cell(2, 28), Variant(1.0));
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  EXPECT_EQ(schema.sColNames(1), "NetAmount");
  EXPECT_EQ(schema.sOrigColNames(1), "Net Amount");
  EXPECT_EQ(schema.sColNames(2), "ColumnB");
  EXPECT_EQ(schema.sColNames(3), "ColumnC");
  EXPECT_EQ(schema.sOrigColNames(3), "2024");
  EXPECT_EQ(schema.sColNames(4), "ColumnD");
  EXPECT_EQ(schema.sOrigColNames(4), "A");
  EXPECT_EQ(schema.sColNames(28), "ColumnAB");

  // The lookup ignores case and accepts either the cleaned name or the original header.
  for (const char* name : {"net amount", "NETAMOUNT", "NetAmount", "Net Amount"}) {
    EXPECT_EQ(schema.ColumnNumber(name), 1) << name;
  }
  EXPECT_EQ(schema.ColumnNumber("2024"), 3);
  EXPECT_EQ(schema.ColumnNumber("columnab"), 28);
  // An unknown name gives 0. OriginalName instead hands back its input unchanged, and ColumnName
  // gives "" for a column past the end.
  EXPECT_EQ(schema.ColumnNumber("Missing"), 0);
  EXPECT_EQ(schema.OriginalName("netamount"), "Net Amount");
  EXPECT_EQ(schema.OriginalName("Missing"), "Missing");
  EXPECT_EQ(schema.ColumnName(1, true), "Net Amount");
  EXPECT_EQ(schema.ColumnName(99), "");
}

// By default the column headed "Tags" is the tag column. After the TagColumnName preference is
// set, a fresh Init picks "Flag" instead. The tag column still counts in ColumnCount but not in
// nDataCols.
TEST_F(TableTest, TagColumnIsFoundByThePreferenceAndLeftOutOfTheDataColumns) {
  Fill({{Variant("Name"), Variant("Tags"), Variant("Flag")}, {Variant("a"), Variant("+"), Variant("+")}});
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  EXPECT_EQ(schema.TagColumn(), 2);

  SetPreference("TagColumnName", "Flag");
  ASSERT_TRUE(schema.Init());
  EXPECT_EQ(schema.TagColumn(), 3);
  EXPECT_EQ(schema.ColumnCount(), 3);
  EXPECT_EQ(schema.nDataCols(), 2);
  EXPECT_EQ(schema.iColTypes(2), kColText);  // "Tags" is an ordinary column now
  EXPECT_EQ(schema.iColTypes(3), 0);         // the tag column has no type
}

// An empty workbook name with a sheet name finds that sheet even when another sheet is active. An
// unknown workbook or sheet makes Init return false.
TEST_F(TableTest, InitByNamesAndCreateTags) {
  Fill({{Variant("Name")}, {Variant("a")}, {Variant("b")}});
  host::WorksheetPtr other = book->AddWorksheet();  // now the active sheet
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init("", "Sales"));
  EXPECT_EQ(schema.Worksheet(), sheet);
  EXPECT_EQ(schema.WorkbookName(), book->Name());
  EXPECT_FALSE(schema.Init("NoSuchBook.xlsx", "Sales"));
  EXPECT_FALSE(schema.Init("", "NoSuchSheet"));

  // The third argument creates a bold "Tags" header in the first free column (B here), and it
  // becomes the tag column.
  ASSERT_TRUE(schema.Init(book->Name(), "Sales", true));
  EXPECT_EQ(schema.TagColumn(), 2);
  EXPECT_EQ(schema.ColumnCount(), 2);
  EXPECT_EQ(R("B1").Value(), Variant("Tags"));
  EXPECT_EQ(R("B1").Font().Bold(), true);
  EXPECT_TRUE(schema.IsSheetOpen());
  sheet->Delete();
  EXPECT_FALSE(schema.IsSheetOpen());
}

TEST_F(TableTest, TraceLinesOfASchema) {
  ScratchLog log;
  Fill({{Variant("Name")}, {Variant("a")}});
  {
    clsWorksheetSchema schema;
    ASSERT_TRUE(schema.Init());
  }
  // The inner block ends the schema's life, so its Class_Terminate line is already written when
  // these counts run.
  EXPECT_EQ(log.Count("+clsWorksheetSchema(Class_Initialize)"), 1);
  EXPECT_EQ(log.Count("clsWorksheetSchema.Init(" + book->Name() + "!Sales)"), 1);
  EXPECT_EQ(log.Count("-clsWorksheetSchema(Class_Terminate " + book->Name() + "!Sales)"), 1);
}

}  // namespace
}  // namespace tf::test
