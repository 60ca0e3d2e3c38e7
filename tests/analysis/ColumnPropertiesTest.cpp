/*
 * Tests the column profile in two ways: `clsColumnProperties` run directly on a worksheet schema,
 * and the `frmShowUnderlyingCells` dialog driven through its buttons. Column B of the fixture
 * holds one cell of each kind, plus a formula row. `cmdShow` fills the dialog's label and grid and
 * leaves it open, while `cmdDone` writes a "Properties Of Sales" sheet and closes it. A bad row
 * count keeps the dialog open with one message and adds no sheet.
 */
#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/clsColumnProperties.h"
#include "analysis/frmShowUnderlyingCells.h"
#include "base/DateSerial.h"
#include "table/CellComment.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class ColumnPropertiesTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    Fill({{"Id", "Mixed"},
          {1, 5.25},
          {2, "apple"},
          {3, "APPLE"},  // the same value as "apple"
          {4, Variant::Date(DateSerial(2024, 2, 29))},
          {5, Variant()},
          {6, "  "},  // blanks only: a blank
          {7, Variant::Error(ErrorCode::Div0)},
          {8, -3.0},
          {9, true}});
    // Without a formula engine in this fixture the formula's cell holds no value: a blank.
    sheet->SetFormula(host::Area::Cell(11, 1), "=10");
    // Row 11's formula is the only one in column B. Because it holds no value it is also the third
    // blank, after the empty cell and the "  " cell.
    sheet->SetFormula(host::Area::Cell(11, 2), "=1-4");
    // The active cell's column becomes the dialog's default column, so `cmbColumn` opens on
    // "Mixed".
    sheet->Range("B2").Select();
  }
  void TearDown() override {
    Form::UnloadAll();
    AnalysisTest::TearDown();
  }
  // Returns null, with the form already unloaded, when `Initialize` refuses; callers must check
  // before using it.
  std::shared_ptr<frmShowUnderlyingCells> Open() {
    auto form = std::make_shared<frmShowUnderlyingCells>();
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    return form;
  }
};

TEST_F(ColumnPropertiesTest, CountsByKindDistinctValuesAndExtremes) {
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init());
  clsColumnProperties p;
  p.Source = &schema;
  p.Column = 2;
  // Limits the listed cells to the first three data rows, so `cells[1]` is sheet row 3. The counts
  // still cover all ten rows read, sheet rows 2 to 11.
  p.FirstRows = 3;
  ASSERT_TRUE(p.Run());
  EXPECT_EQ(p.RowsRead(), 10);
  EXPECT_EQ(p.numbers, 2);
  EXPECT_EQ(p.texts, 2);
  EXPECT_EQ(p.dates, 1);
  EXPECT_EQ(p.booleans, 1);
  EXPECT_EQ(p.blanks, 3);
  EXPECT_EQ(p.errors, 1);
  EXPECT_EQ(p.formulas, 1);
  EXPECT_EQ(p.distinct, 6);  // 5.25, apple, the date, #DIV/0!, -3, TRUE
  EXPECT_EQ(p.minimum, Variant(-3.0));
  EXPECT_EQ(p.maximum, Variant::Date(DateSerial(2024, 2, 29)));
  ASSERT_EQ(p.cells.size(), 3u);
  EXPECT_EQ(p.cells[1].row, 3);
  EXPECT_EQ(p.cells[1].kind, "Text");
  EXPECT_EQ(p.cells[1].shown, "apple");
  // Column 3 lies past the table's two columns, so `Run` returns false.
  p.Column = 3;  // beyond the table
  EXPECT_FALSE(p.Run());
}

TEST_F(ColumnPropertiesTest, DoneWritesTheSheetAndShowFillsTheDialog) {
  auto form = Open();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Get("cmbColumn").Text(), "Mixed");  // the active cell's column
  form->Get("txtRows").SetText("10");
  form->Run("cmdShow");
  EXPECT_TRUE(form->IsLoaded());
  EXPECT_NE(form->Get("lblProperties").Caption().find("Distinct Values: 6\n"), std::string::npos)
      << form->Get("lblProperties").Caption();
  // A header row plus the ten data rows; grid row 10 is sheet row 11, whose column 5 shows the
  // formula's text.
  EXPECT_EQ(form->Get("grdCells").Rows(), 11);
  EXPECT_EQ(form->Get("grdCells").TextMatrix(10, 5), "=1-4");
  form->Run("cmdDone");
  ASSERT_FALSE(form->IsLoaded());
  host::WorksheetPtr out = book->FindWorksheet("Properties Of Sales");
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Range("A3").Value(), Variant("Detected Type"));
  EXPECT_EQ(out->Range("B7").Value(), Variant(2));  // numbers
  EXPECT_EQ(out->Range("F28").Value(), Variant("=1-4"));  // the formula shown as text
  // The output holds values only: the formula "=1-4" lands in F28 as text, not as a live formula.
  EXPECT_EQ(out->HasFormula(out->UsedArea()), std::optional<bool>(false));
  EXPECT_EQ(ReadCellComment(out->Range("A1")), "Tallyframe Column Properties\nFrom " + book->Name() + "!Sales\nColumn Mixed");
  EXPECT_EQ(sheet->UsedArea(), (host::Area{1, 1, 11, 2}));  // the source as it was
}

TEST_F(ColumnPropertiesTest, RowsToListFrom1To1000) {
  // Covers zero, one past the limit, a fraction and non-numeric text; each must be refused.
  for (const char* n : {"0", "1001", "2.5", "x"}) {
    auto form = Open();
    ASSERT_TRUE(form);
    ui.ClearRecord();
    form->Get("txtRows").SetText(n);
    form->Run("cmdDone");
    EXPECT_TRUE(form->IsLoaded()) << n;
    EXPECT_EQ(ui.MessageTexts(),
              std::vector<std::string>{"The number of rows to list must be a whole number from 1 to 1,000."});
    form->Unload();
  }
  EXPECT_EQ(book->WorksheetCount(), 1);
}

}  // namespace
}  // namespace tf::test
