// Column creation and deletion, block reads that turn dates into serials, writes that keep
// texts as texts, and the row and column extents.

#include "TableFixture.h"
#include "addin/host/Font.h"
#include "table/CellInput.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class SchemaColumnsTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("Name"), Variant("When"), Variant("Amount"), Variant("Tags")},
          {Variant("a"), Variant::Date(45000.0), Variant(1.5), Variant("+")},
          {Variant("b"), Variant::Date(45001.0), Variant(2.0), Variant()},
          {Variant("c"), Variant::Date(45002.0), Variant(3.0), Variant()}});
    ASSERT_TRUE(schema.Init());
  }
  clsWorksheetSchema schema;
};

TEST_F(SchemaColumnsTest, NewColumnLandsBeforeTheTagColumnWhichStaysLast) {
  // Block indices start at 1. Row 1 lines up with the header, whose value is replaced by the
  // column name.
  Block values(4, 1);
  values(1, 1) = Variant("ignored");
  values(2, 1) = Variant(10.0);
  values(3, 1) = Variant("00123");
  values(4, 1) = Variant(30.0);
  // Position -1 puts the column before the tag column, which moves to 5. The 0.00 format shows 30
  // as 30.00.
  const std::int32_t col = schema.CreateColumn("Extra", -1, "Made by a test", values, "0.00");
  EXPECT_EQ(col, 4);
  EXPECT_EQ(schema.TagColumn(), 5);
  EXPECT_EQ(schema.ColumnCount(), 5);
  EXPECT_EQ(schema.ColumnNumber("Extra"), 4);
  EXPECT_EQ(R("D1").Value(), Variant("Extra"));
  EXPECT_EQ(R("D1").Font().Bold(), true);
  EXPECT_EQ(R("D1").CommentText(), std::optional<std::string>("Made by a test"));
  EXPECT_EQ(R("D3").Value(), Variant("00123"));  // a text stays a text
  EXPECT_EQ(R("D4").Text(), "30.00");
  EXPECT_EQ(R("E1").Value(), Variant("Tags"));

  // After a given column; a block shorter than the table fills nothing more.
  Block two(2, 1);
  two(2, 1) = Variant(7.0);
  // Position 0 inserts a new first column, and the other columns shift right. The two-row block
  // fills rows 1 and 2 only.
  EXPECT_EQ(schema.CreateColumn("First", 0, "", two), 1);
  EXPECT_EQ(R("A2").Value(), Variant(7.0));
  EXPECT_TRUE(R("A3").Value().IsEmpty());
  EXPECT_EQ(schema.ColumnNumber("Name"), 2);

  // Names match regardless of case, and an unknown name deletes nothing.
  schema.DeleteColumn("first");
  EXPECT_EQ(schema.ColumnNumber("Name"), 1);
  schema.DeleteColumn("NoSuchColumn");
  EXPECT_EQ(schema.ColumnCount(), 5);
}

TEST_F(SchemaColumnsTest, OriginalRowColumnHoldsEachRowsNumber) {
  // The new column holds each data row's sheet row number, 2 to 4, formatted #,###, and it also
  // goes before the tag column.
  const std::int32_t col = schema.CreateOriginalRowColumn();
  EXPECT_EQ(col, 4);
  EXPECT_EQ(schema.sColNames(4), "OriginalRow");
  EXPECT_EQ(Texts(4, 1, 4), (std::vector<std::string>{"OriginalRow", "2", "3", "4"}));
  EXPECT_EQ(R("D2").NumberFormat(), std::optional<std::string>("#,###"));
  EXPECT_EQ(schema.TagColumn(), 5);
}

TEST_F(SchemaColumnsTest, BlockReadsGiveDatesAsSerialNumbers) {
  // Dates come back as serial numbers, for example 45000 for row 2 of When, while Value still
  // reports a date.
  const Block all = schema.ValuesEx();
  ASSERT_EQ(all.Rows(), 4);
  ASSERT_EQ(all.Cols(), 4);
  EXPECT_EQ(all(1, 2), Variant("When"));
  EXPECT_EQ(all(2, 2), Variant(45000.0));
  EXPECT_EQ(all(2, 3), Variant(1.5));
  // A block below the header: the serials start in its first row.
  const Block part = schema.ValuesEx(3, 2, 4, 3);
  ASSERT_EQ(part.Rows(), 2);
  EXPECT_EQ(part(1, 1), Variant(45001.0));
  EXPECT_EQ(part(2, 2), Variant(3.0));

  const Block column = schema.ColumnValues(2, 2);
  ASSERT_EQ(column.Rows(), 3);
  EXPECT_EQ(column(3, 1), Variant(45002.0));
  EXPECT_TRUE(schema.Value(2, 2).IsDate());

  // A date text becomes a serial only in a date column: column 2 gives 45000, and the amount
  // column keeps the text.
  EXPECT_EQ(schema.NormalizeValue(2, Variant("3/15/2023")), Variant(45000.0));
  EXPECT_EQ(schema.NormalizeValue(3, Variant("3/15/2023")), Variant("3/15/2023"));
}

TEST_F(SchemaColumnsTest, ColumnWritesKeepTextsAndSwallowHostErrors) {
  Block values(3, 1);
  values(1, 1) = Variant("1/2");
  values(2, 1) = Variant("TRUE");
  values(3, 1) = Variant("=A1");
  // Texts the host could read as a fraction, a boolean or a formula stay texts. Starting at row 2,
  // the block fills rows 2 to 4.
  schema.SetColumnValues(1, values, 2);
  EXPECT_EQ(Texts(1, 2, 4), (std::vector<std::string>{"1/2", "TRUE", "=A1"}));
  EXPECT_TRUE(R("A2").Value().IsString());
  sheet->Protect();
  schema.SetColumnValues(1, values, 2);  // refused by the host, no exception
  sheet->Unprotect();

  // Rows 2 and 3 of column 3 get 0.000; reading rows 1 to 4 shows that row 4 is still General.
  schema.SetColumnFormat(3, "0.000", 2, 3);
  const Block formats = schema.ColumnFormat(3, 1, 4);
  EXPECT_EQ(formats(2, 1), Variant("0.000"));
  EXPECT_EQ(formats(4, 1), Variant("General"));
}

TEST_F(SchemaColumnsTest, TextsThatTheHostWouldReadAsSomethingElseAreQuoted) {
  // Leading zeros, dates, booleans, formula and sign characters, error texts, percents, a leading
  // space, parentheses and currency all need quoting. Plain words, a month name alone and a word
  // after a number do not.
  for (const char* text : {"00123", "1/2/2024", "TRUE", "false", "=A1", "+", "-x", "'quoted", "#N/A", "12%",
                           "Jan 5, 2024", "March 2024", "Monday, January 1, 2024", " 12", "(5)", "$3"}) {
    EXPECT_TRUE(TextNeedsQuote(text)) << text;
  }
  for (const char* text : {"", "abc", "Tags", "Net Amount", "a1", "June", "Jan", "x=1", "North 1", "Mayday 5"}) {
    EXPECT_FALSE(TextNeedsQuote(text)) << text;
  }
}

TEST_F(SchemaColumnsTest, RowExtentsFollowInsertedRows) {
  // Two rows inserted at row 3 move b from row 3 to row 5 and the last row to 6, while the data
  // row count stays 3.
  schema.InsertRows(3, 2);
  EXPECT_EQ(schema.LastRow(), 6);
  EXPECT_EQ(schema.DataRowCount(), 3);  // not changed by UpdateUsedRange
  EXPECT_TRUE(R("A3").Value().IsEmpty());
  EXPECT_EQ(R("A5").Value(), Variant("b"));
  EXPECT_EQ(schema.Range().Address(), "$A$1:$D$6");
  EXPECT_EQ(schema.RowRange().Address(), "$A$1:$D$6");
  EXPECT_EQ(schema.ColumnRange(2, 2).Address(), "$B$2:$B$6");
  EXPECT_FALSE(schema.IsBlankWorksheet());

  host::WorksheetPtr other = book->AddWorksheet();  // now the active sheet
  other->Range("B2").SetValue(Variant(5.0));
  // A sheet-qualified address reaches the table's sheet and an unqualified one reaches the active
  // sheet, while Range always uses the table's own sheet.
  EXPECT_EQ(schema.AppRange("Sales!A5").Value(), Variant("b"));
  EXPECT_EQ(schema.AppRange("B2").Value(), Variant(5.0));
  EXPECT_EQ(schema.Range("A5").Value(), Variant("b"));
}

}  // namespace
}  // namespace tf::test
