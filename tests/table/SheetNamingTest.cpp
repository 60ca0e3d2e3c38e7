// Output sheets under unique names, the output-sheet choice and the current output sheet.

#include "TableFixture.h"
#include "table/OutputSheet.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

// Every test starts from a one-row Sales table with the schema initialised on it, so generated
// names are based on "Sales".
class SheetNamingTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Fill({{Variant("Name")}, {Variant("a")}});
    ASSERT_TRUE(schema.Init());
  }
  clsWorksheetSchema schema;
};

// A new sheet is named "prefix Sales" and placed after the active sheet. It becomes active and the
// current output sheet. A clash that differs only in case still adds "(1)", and an empty prefix
// gives "Sales(1)".
TEST_F(SheetNamingTest, NewSheetsAreNumberedWithinThirtyCharacters) {
  EXPECT_EQ(schema.newSheet("Summary"), "Summary Sales");
  EXPECT_EQ(app->ActiveSheet()->Name(), "Summary Sales");
  EXPECT_EQ(app->ActiveSheet()->Index(), 2);  // after the active sheet
  EXPECT_EQ(CurrentOutputSheet().sheet, "Summary Sales");
  EXPECT_EQ(CurrentOutputSheet().workbook, book->Name());
  EXPECT_EQ(schema.newSheet("summary"), "summary Sales(1)");
  EXPECT_EQ(schema.newSheet("Summary", "By", "Region"), "Summary Sales By Region");
  EXPECT_EQ(schema.newSheet(""), "Sales(1)");

  // Names are capped at 30 characters, and the suffix replaces the end of the name. "(1)" leaves
  // 27 characters of the base, and "(10)" leaves 26.
  const std::string long35 = "Abcdefghij Klmnopqrst Uvwxyz 123456";  // 35 characters
  const std::string cut = long35.substr(0, 30);
  EXPECT_EQ(schema.CreateSheet(long35), cut);
  EXPECT_EQ(schema.CreateSheet(long35), cut.substr(0, 27) + "(1)");
  // This creates "(2)" to "(9)", so the next call must use "(10)".
  for (int n = 2; n <= 9; ++n) schema.CreateSheet(long35);
  EXPECT_EQ(schema.CreateSheet(long35), cut.substr(0, 26) + "(10)");
  EXPECT_EQ(CurrentOutputWorksheet()->Name(), cut.substr(0, 26) + "(10)");
}

// Full and Full(1) to Full(254) all exist. UniqueSheetName stops at "(254)", while
// CreateUniqueSheet returns "" and adds no sheet.
TEST_F(SheetNamingTest, AllAlternativesTakenGivesNoSheetAndLeavesNoStraySheet) {
  book->AddWorksheet()->SetName("Full");
  for (int n = 1; n <= 254; ++n) book->AddWorksheet()->SetName("Full(" + std::to_string(n) + ")");
  const std::int32_t sheets = book->WorksheetCount();
  EXPECT_EQ(UniqueSheetName(*book, "Full"), "Full(254)");
  EXPECT_EQ(CreateUniqueSheet("Full"), "");
  EXPECT_EQ(book->WorksheetCount(), sheets);
  EXPECT_EQ(CreateUniqueSheet("Bad[name]"), "");  // a name the host refuses
  EXPECT_EQ(book->WorksheetCount(), sheets);
  // Surrounding spaces are trimmed before naming.
  EXPECT_EQ(CreateUniqueSheet("  Padded  "), "Padded");
}

// The bool is both input and output. When false, a blank new sheet is made. When true, the user is
// asked, and the bool comes back true only if the chosen sheet already holds data. A cancelled
// pick returns "" and keeps the previous output sheet.
TEST_F(SheetNamingTest, SelectSheetCreatesOrLetsTheUserChoose) {
  bool choose = false;
  EXPECT_EQ(schema.SelectSheet("Sorted", choose), "Sorted Sales");
  EXPECT_FALSE(choose);  // a new sheet is blank

  host::WorksheetPtr existing = book->AddWorksheet();
  existing->SetName("Results");
  Fill(existing, {{Variant("x"), Variant("y")}});
  ui.QueueSheet(SheetChoice::Existing(book->Name(), "Results"));
  choose = true;
  EXPECT_EQ(schema.SelectSheet("Sorted", choose), "Results");
  EXPECT_TRUE(choose);  // holds data: write below it
  EXPECT_EQ(ui.Prompts().back(), "Select Output Sheet");
  EXPECT_EQ(CurrentOutputSheet().sheet, "Results");

  ui.QueueSheet(SheetChoice::NewSheet(book->Name()));
  choose = true;
  EXPECT_EQ(schema.SelectSheet("Sorted", choose, "Where to?"), "Sorted Sales(1)");
  EXPECT_FALSE(choose);
  EXPECT_EQ(ui.Prompts().back(), "Where to?");

  choose = true;  // the queue is empty: the pick is cancelled
  EXPECT_EQ(schema.SelectSheet("Sorted", choose), "");
  EXPECT_EQ(CurrentOutputSheet().sheet, "Sorted Sales(1)");

  bool once = false;
  EXPECT_EQ(schema.SelectSheet("Folder Listing", once), "Folder Listing");
}

}  // namespace
}  // namespace tf::test
