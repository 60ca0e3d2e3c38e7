// Copies of the table: flagged rows, the whole sheet, chosen columns.

#include "TableFixture.h"
#include "addin/host/Window.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

// A header and three rows: a text 007 that looks like a number, dates and amounts. Column 1 is
// widened to 20, the schema is read, and an empty sheet named Out is added as the target.
class CopyTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("Name"), Variant("When"), Variant("Amount")},
          {Variant("a"), Variant::Date(45000.0), Variant(1.0)},
          {Variant("007"), Variant::Date(45001.0), Variant(2.0)},
          {Variant("c"), Variant::Date(45002.0), Variant(3.0)}});
    sheet->SetColumnWidth(1, 1, 20.0);
    ASSERT_TRUE(schema.Init());
    dest = book->AddWorksheet();
    dest->SetName("Out");
  }
  clsWorksheetSchema schema;
  host::WorksheetPtr dest;
};

TEST_F(CopyTest, FlaggedRowsGoToABlankSheetThenBelowItsRows) {
  // Flags are indexed by sheet row, so index 1 is the header. True at 3 and 4 copies those two
  // rows, and the header comes first on the blank sheet.
  const std::vector<bool> flags = {false, false, false, true, true};  // rows 3 and 4
  EXPECT_EQ(schema.Copy(flags, *dest, "Copying"), 2);
  EXPECT_EQ(Texts(dest, 1, 1, 3), (std::vector<std::string>{"Name", "007", "c"}));
  EXPECT_EQ(R(dest, "B2").Value(), Variant::Date(45001.0));  // a serial formatted as a date
  EXPECT_EQ(R(dest, "B2").Text(), R("B3").Text());  // shown as the source shows it

  // When appending, the new block starts after one blank row below the existing three rows: row 4
  // is blank, then the header, then the row 2 data.
  EXPECT_EQ(schema.Copy({false, false, true}, *dest, "Copying", true), 1);
  EXPECT_EQ(Texts(dest, 1, 4, 7), (std::vector<std::string>{"", "Name", "a", ""}));
  EXPECT_EQ(ui.StatusHistory().back().message1, "Copying");
  EXPECT_FALSE(ui.StatusOpen());

  // With no flags nothing is copied, and the user gets a message saying so.
  EXPECT_EQ(schema.Copy({}, *dest, "Copying", true), 0);
  EXPECT_EQ(ui.MessageTexts(), std::vector<std::string>{"No rows copied."});
}

TEST_F(CopyTest, WholeSheetCopiesAppendsAndArranges) {
  schema.CopySheet(dest);
  EXPECT_EQ(Texts(dest, 1, 1, 4), Texts(1, 1, 4));
  schema.CopySheet(dest, true);
  EXPECT_EQ(R(dest, "A6").Value(), Variant("Name"));  // one blank row between the blocks

  host::WorksheetPtr third = book->AddWorksheet();
  // These switches make the copy the active sheet, carry over the column width of 20 and freeze
  // the panes below row 1.
  schema.CopySheet(third, false, true, false, false, true);
  EXPECT_EQ(app->ActiveSheet(), third);
  EXPECT_EQ(third->ColumnWidth(1), 20.0);
  EXPECT_TRUE(app->ActiveWindow()->FreezePanes());
  EXPECT_EQ(app->ActiveWindow()->SplitRow(), 1);

  host::WorksheetPtr fourth = book->AddWorksheet();
  // This combination deletes the source sheet, after which the schema holds no worksheet and
  // alerts are shown again.
  schema.CopySheet(fourth, false, true, true, true, false);
  EXPECT_FALSE(sheet->Exists());
  EXPECT_EQ(schema.Worksheet(), nullptr);
  EXPECT_TRUE(app->DisplayAlerts());
  EXPECT_EQ(R(fourth, "A3").Value(), Variant("007"));
}

TEST_F(CopyTest, ChosenColumnsKeepTheirSheetOrderAndGetTheirNewNumbers) {
  clsSortColumns keys;
  keys.Add(3, clsSortColumns::kAscending, Variant(), "Amount");
  clsColumns columns;
  columns.Add(1);
  schema.CopySheetColumns(*dest, keys, columns);
  EXPECT_EQ(Texts(dest, 1, 1, 2), (std::vector<std::string>{"Name", "a"}));
  EXPECT_EQ(Texts(dest, 2, 1, 2), (std::vector<std::string>{"Amount", "1"}));
  // The copied columns keep sheet order, Name then Amount, and the sort key and chosen column are
  // renumbered to their places on the destination.
  EXPECT_EQ(keys.ColumnNo(1), 2);
  EXPECT_EQ(columns.ColumnNo(1), 1);
}

}  // namespace
}  // namespace tf::test
