// References follow their cells when rows and columns are inserted or deleted, and become
// #REF! when their cells are deleted.

#include "TestGrid.h"

#include "hosts/embedded/formula/RefEdit.h"

namespace tf::formula::test {
namespace {

struct Row {
  const char* sheet;    // the sheet the formula is on
  const char* text;
  const char* cell;     // where it is before the edit
  SheetEdit edit;
  const char* movedTo;  // where it is after the edit
  const char* expected;
};

SheetEdit Rows(std::int32_t at, std::int32_t count, const char* sheet = "Sheet1") {
  return SheetEdit{EditAxis::Rows, sheet, at, count};
}
SheetEdit Cols(std::int32_t at, std::int32_t count, const char* sheet = "Sheet1") {
  return SheetEdit{EditAxis::Cols, sheet, at, count};
}

TEST(RefEdit, ReferencesFollowInsertedAndDeletedRowsAndColumns) {
  SheetEdit band = Rows(3, 1);
  band.spanFirst = 1;
  band.spanLast = 2;  // cells of columns A:B shifted down only
  const Row rows[] = {
      {"Sheet1", "=A1+A4+A3", "B5", Rows(3, 2), "B7", "=A1+A6+A5"},
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(3, 2), "B22", "=SUM(A1:A12)"},   // inserted inside: grows
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(1, 2), "B22", "=SUM(A3:A12)"},   // at its first row: moves
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(11, 2), "B22", "=SUM(A1:A10)"},  // after it: unchanged
      {"Sheet1", "=A3+1", "B10", Rows(3, -2), "B8", "=#REF!+1"},
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(3, -2), "B18", "=SUM(A1:A8)"},
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(1, -10), "B10", "=SUM(#REF!)"},
      {"Sheet1", "=SUM(A1:A10)", "B20", Rows(1, -2), "B18", "=SUM(A1:A8)"},
      {"Sheet1", "=SUM(A5:A10)", "B20", Rows(8, -5), "B15", "=SUM(A5:A7)"},
      {"Sheet1", "=$A$5*A$5", "B20", Rows(1, 1), "B21", "=$A$6*A$6"},         // absolute ones too
      {"Sheet1", "=A1+B1+$C$1", "D5", Cols(2, 1), "E5", "=A1+C1+$D$1"},
      {"Sheet1", "=A1+B1+C1", "D1", Cols(2, -1), "C1", "=A1+#REF!+B1"},
      {"Sheet1", "=SUM(A:A)+SUM(3:4)", "C1", Rows(1, 1), "C2", "=SUM(A:A)+SUM(4:5)"},
      {"Sheet1", "=SUM(A:A)+SUM(3:4)", "C1", Cols(1, 1), "D1", "=SUM(B:B)+SUM(3:4)"},
      {"Sheet1", "=SUM(B:C)", "A1", Cols(2, -2), "A1", "=SUM(#REF!)"},
      {"Sheet2", "=Sheet1!A5", "B1", Rows(1, 1), "B1", "=Sheet1!A6"},          // another sheet's cells
      {"Sheet1", "=Sheet2!A5+A5", "B9", Rows(1, 1), "B10", "=Sheet2!A5+A6"},
      {"Sheet2", "='sheet1'!A5:B6", "C1", Rows(6, -1), "C1", "=sheet1!A5:B5"},
      {"Sheet1", "=Sheet2!A5", "B9", Rows(5, -1, "Sheet2"), "B9", "=Sheet2!#REF!"},
      {"Sheet1", "=A5+C5+SUM(A5:B5)", "D10", band, "D10", "=A6+C5+SUM(A6:B6)"},  // only within the band
  };
  for (const Row& r : rows) {
    const auto [row, col] = TestGrid::Pos(r.cell);
    ParseError error;
    const FormulaPtr f = Formula::Parse(r.text, row, col, error);
    ASSERT_TRUE(f) << r.text;
    std::int32_t newRow = row, newCol = col;
    if (SameSheetName(r.sheet, r.edit.sheet)) {
      ASSERT_TRUE(MoveCell(r.edit, newRow, newCol)) << r.text;
    }
    EXPECT_EQ(std::make_pair(newRow, newCol), TestGrid::Pos(r.movedTo)) << r.text;
    Ast ast = f->Tree();
    AdjustRefs(ast.refs, r.sheet, row, col, newRow, newCol, r.edit);
    EXPECT_EQ(Formula::FromTree(std::move(ast))->Text(newRow, newCol), r.expected) << r.text << " in " << r.cell;
  }
}

TEST(RefEdit, CellsMoveOrGo) {
  std::int32_t row = 5, col = 2;
  EXPECT_FALSE(MoveCell(Rows(4, -3), row, col));
  row = 8;
  EXPECT_TRUE(MoveCell(Rows(4, -3), row, col));
  EXPECT_EQ(row, 5);
  row = kMaxRows;
  EXPECT_FALSE(MoveCell(Rows(1, 1), row, col));  // pushed off the sheet
}

TEST(RefEdit, UnchangedFormulasKeepTheirTree) {
  // A filled-down column keeps sharing one tree when rows are inserted above it.
  ParseError error;
  const FormulaPtr f = Formula::Parse("=A5*2", 5, 2, error);
  std::vector<RefNode> refs = f->Tree().refs;
  EXPECT_FALSE(AdjustRefs(refs, "Sheet1", 5, 2, 6, 2, Rows(1, 1)));
  EXPECT_TRUE(AdjustRefs(refs, "Sheet1", 5, 2, 5, 2, Rows(5, 1)));
}

TEST(RefEdit, SheetRenamedOrDeleted) {
  ParseError error;
  const FormulaPtr f = Formula::Parse("=Data!A1+'data'!B2+Other!C3+Data!Total", 1, 1, error);
  ASSERT_TRUE(f);
  Ast renamed = f->Tree();
  EXPECT_TRUE(RenameSheetRefs(renamed, "DATA", "Sales 2024"));
  EXPECT_EQ(Formula::FromTree(renamed)->Text(1, 1), "='Sales 2024'!A1+'Sales 2024'!B2+Other!C3+'Sales 2024'!Total");
  Ast dropped = f->Tree();
  EXPECT_TRUE(DropSheetRefs(dropped, "Other"));
  EXPECT_EQ(Formula::FromTree(dropped)->Text(1, 1), "=Data!A1+data!B2+#REF!+Data!Total");
  EXPECT_FALSE(DropSheetRefs(dropped, "Missing"));
  // A reference across sheets follows a rename of either end and is lost with either end.
  const FormulaPtr span = Formula::Parse("=SUM(Jan:Mar!A1)+SUM(Feb:Mar!B1)", 1, 1, error);
  ASSERT_TRUE(span);
  Ast spanRenamed = span->Tree();
  EXPECT_TRUE(RenameSheetRefs(spanRenamed, "mar", "March 2024"));
  EXPECT_EQ(Formula::FromTree(spanRenamed)->Text(1, 1), "=SUM('Jan:March 2024'!A1)+SUM('Feb:March 2024'!B1)");
  Ast spanDropped = span->Tree();
  EXPECT_TRUE(DropSheetRefs(spanDropped, "Jan"));
  EXPECT_EQ(Formula::FromTree(spanDropped)->Text(1, 1), "=SUM(#REF!)+SUM(Feb:Mar!B1)");
}

TEST(RefEdit, CopiesMoveRelativeReferences) {
  ParseError error;
  const FormulaPtr f = Formula::Parse("=A1+$A$1+A$1+$A1", 2, 2, error);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Text(5, 4), "=C4+$A$1+C$1+$A4");
  EXPECT_EQ(f->Text(1, 4), "=#REF!+$A$1+C$1+#REF!");  // A1 would land on row 0
}

}  // namespace
}  // namespace tf::formula::test
