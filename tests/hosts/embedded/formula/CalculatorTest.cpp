// Recalculation in dependency order, only of what depends on a change, and circular
// references reported on the cells involved.

#include "TestGrid.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace tf::formula::test {
namespace {

class CalculatorTest : public ::testing::Test {
 protected:
  void SetFormula(const std::string& a1, const std::string& text, int sheet = 0) {
    const auto [r, c] = TestGrid::Pos(a1);
    ParseError error;
    const FormulaPtr f = Formula::Parse(text, r, c, error);
    ASSERT_TRUE(f) << text << ": " << error.message;
    calc.Set(sheet, r, c, f);
  }
  void SetValue(const std::string& a1, const Variant& v, int sheet = 0) {
    const auto [r, c] = TestGrid::Pos(a1);
    grid.Put(sheet, r, c, v);
    calc.ValuesChanged(Area{sheet, r, c, r, c});
  }
  bool Circular(const std::string& a1) {
    const auto [r, c] = TestGrid::Pos(a1);
    return calc.IsCircular(0, r, c);
  }
  void SetArray(const std::string& a1, const std::string& text, FormulaShape shape, std::int32_t rows = 1,
                std::int32_t cols = 1) {
    const auto [r, c] = TestGrid::Pos(a1);
    ParseError error;
    const FormulaPtr f = Formula::Parse(text, r, c, error);
    ASSERT_TRUE(f) << text << ": " << error.message;
    calc.SetArray(0, r, c, f, shape, rows, cols);
  }
  void Expect(const std::string& a1, const Variant& v) {
    EXPECT_TRUE(SameValue(grid.Get(a1), v)) << a1 << ": " << Show(grid.Get(a1)) << " expected " << Show(v);
  }

  TestGrid grid;
  Calculator calc{grid};
};

TEST_F(CalculatorTest, CalculatesInDependencyOrderWhateverTheOrderOfEntry) {
  SetFormula("D1", "=B1+C1");
  SetFormula("C1", "=A1*3");
  SetFormula("B1", "=A1*2");
  SetValue("A1", 1);
  calc.Recalculate();
  Expect("D1", 5);
  SetValue("A1", 10);
  calc.Recalculate();
  Expect("B1", 20);
  Expect("C1", 30);
  Expect("D1", 50);
}

TEST_F(CalculatorTest, RecalculatesOnlyWhatDependsOnAChange) {
  grid.Put("A1", 1);
  for (int r = 2; r <= 50; ++r) SetFormula("A" + std::to_string(r), "=A" + std::to_string(r - 1) + "+1");
  SetFormula("C1", "=SUM(B:B)");
  SetFormula("C2", "=SUM(B2:B4)*2");
  SetFormula("C3", "=Z1");
  calc.Recalculate();
  Expect("A50", 50);
  Expect("C1", 0);
  grid.stored = 0;
  SetValue("B3", 7);
  calc.Recalculate();
  Expect("C1", 7);
  Expect("C2", 14);
  EXPECT_EQ(grid.stored, 2);  // the chain in A was left alone
  grid.stored = 0;
  SetValue("A1", 5);
  calc.Recalculate();
  Expect("A50", 54);
  EXPECT_EQ(grid.stored, 49);
  grid.stored = 0;
  SetValue("Z2", 1);  // read by nothing
  calc.Recalculate();
  EXPECT_EQ(grid.stored, 0);
}

TEST_F(CalculatorTest, CircularReferencesGiveAnErrorOnTheCellsInvolved) {
  SetFormula("A1", "=B1+1");
  SetFormula("B1", "=A1+1");
  SetFormula("C1", "=A1*2");       // reads the circle, is not part of it
  SetFormula("D1", "=D1+1");       // reads itself
  SetFormula("E1", "=SUM(E2:E5)");
  SetFormula("E3", "=E1");         // through a range
  SetFormula("F1", "=7");
  calc.Recalculate();
  for (const char* cell : {"A1", "B1", "D1", "E1", "E3"}) {
    Expect(cell, Err(kCircularError));
    EXPECT_TRUE(Circular(cell)) << cell;
  }
  Expect("C1", Err(kCircularError));
  EXPECT_FALSE(Circular("C1"));
  Expect("F1", 7);
  // Breaking the circle calculates its cells again.
  calc.Remove(0, 1, 2);
  SetValue("B1", 4);
  calc.Recalculate();
  Expect("A1", 5);
  Expect("C1", 10);
  EXPECT_FALSE(Circular("A1"));
}

TEST_F(CalculatorTest, LongChainsNeedNoRecursion) {
  constexpr int kRows = 30000;  // deep enough to overflow the stack of a recursive walk
  grid.Put(0, 1, 1, 1);
  std::vector<int> order(kRows - 1);
  std::iota(order.begin(), order.end(), 2);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  ParseError error;
  const FormulaPtr next = Formula::Parse("=A1+1", 2, 1, error);  // one tree for the whole column
  for (int r : order) calc.Set(0, r, 1, next);
  calc.Recalculate();
  EXPECT_TRUE(SameValue(grid.CellValue(0, kRows, 1), kRows));
  // A circle closed at the far end of the chain.
  SetFormula("A1", "=A" + std::to_string(kRows));
  calc.Recalculate();
  EXPECT_TRUE(SameValue(grid.CellValue(0, kRows, 1), Err(kCircularError)));
}

TEST_F(CalculatorTest, ReplacingAndRemovingFormulas) {
  SetValue("A1", 3);
  SetFormula("B1", "=A1*2");
  SetFormula("C1", "=B1+1");
  calc.Recalculate();
  Expect("C1", 7);
  SetFormula("B1", "=A1*10");
  calc.Recalculate();
  Expect("C1", 31);
  // The formula goes, its cell keeps a value that the engine writes.
  calc.Remove(0, 1, 2);
  grid.Put("B1", 100);
  calc.Recalculate();
  Expect("C1", 101);
  EXPECT_EQ(calc.Find(0, 1, 2), nullptr);
  EXPECT_EQ(calc.Size(), 1u);
}

TEST_F(CalculatorTest, VolatileFormulasRecalculateEveryTime) {
  SetFormula("A1", "=NOW()");
  SetFormula("B1", "=A1*0+ROW()");
  calc.Recalculate();
  grid.stored = 0;
  SetValue("Z9", 1);
  calc.Recalculate();
  EXPECT_EQ(grid.stored, 2);
}

TEST_F(CalculatorTest, OtherSheetsAndNames) {
  const int other = grid.AddSheet("Other");
  grid.names["Rate"] = Area{other, 1, 1, 1, 1};
  SetFormula("A1", "=Other!B2*Rate");
  SetValue("B2", 4, other);
  SetValue("A1", 0.5, other);
  calc.RefreshPrecedents();
  calc.Recalculate();
  Expect("A1", 2);
  SetValue("A1", 2, other);
  calc.Recalculate();
  Expect("A1", 8);
}

TEST_F(CalculatorTest, AFormulaMayNameItsOwnCellWhereOnlyTheAddressCounts) {
  // =ROW(A1) in A1 is the numbering idiom: no circle.
  SetFormula("A1", "=ROW(A1)");
  SetFormula("B2", "=ROWS(B1:B9)+COLUMN(B2)+COLUMNS($A2:B2)");
  SetFormula("C3", "=ISREF(C3)");
  SetFormula("D4", "=OFFSET(D4,1,0)");
  SetValue("D5", 8);
  calc.Recalculate();
  Expect("A1", 1);
  Expect("B2", 13);
  Expect("C3", true);
  Expect("D4", 8);
  EXPECT_FALSE(Circular("A1"));
  EXPECT_FALSE(Circular("D4"));
  SetFormula("E5", "=SUM(E1:E9)");  // reading its own cell still is a circle
  calc.Recalculate();
  EXPECT_TRUE(Circular("E5"));
}

TEST_F(CalculatorTest, ReferencesBuiltByOffsetAndIndirectWaitForTheFormulasTheyName) {
  // C1 reads B3 through INDIRECT; B3 is a formula entered later and only due now.
  SetFormula("C1", "=INDIRECT(\"B\"&A1)*10");
  SetFormula("D1", "=SUM(OFFSET(B1,0,0,A1,1))");
  SetFormula("B3", "=B2+1");
  SetValue("A1", 3);
  SetValue("B1", 1);
  SetValue("B2", 5);
  calc.Recalculate();
  Expect("C1", 60);
  Expect("D1", 12);
  SetValue("B2", 7);  // B3 changes; C1 and D1 follow
  calc.Recalculate();
  Expect("C1", 80);
  Expect("D1", 16);
}

TEST_F(CalculatorTest, ArrayFormulasFillTheirBlock) {
  SetValue("A1", 1);
  SetValue("A2", 2);
  SetValue("A3", 3);
  SetArray("B1", "=A1:A3*10", FormulaShape::Array, 3, 1);
  SetFormula("C1", "=SUM(B1:B3)");     // reads the array's cells: calculated after it
  SetArray("D1", "=SUM(A1:A3*A1:A3)", FormulaShape::Array);
  calc.Recalculate();
  Expect("B1", 10);
  Expect("B3", 30);
  Expect("C1", 60);
  Expect("D1", 14);
  SetValue("A2", 5);
  calc.Recalculate();
  Expect("B2", 50);
  Expect("C1", 90);
  Expect("D1", 35);
}

TEST_F(CalculatorTest, DynamicArraysSpillGrowShrinkAndStopAtCellsInTheWay) {
  SetValue("A1", 2);
  SetArray("B1", "=SEQUENCE(A1)", FormulaShape::Spill);
  SetFormula("D1", "=SUM(B1:B9)");
  calc.Recalculate();
  Expect("B2", 2);
  Expect("D1", 3);
  SetValue("A1", 4);  // it grows, and what reads the cells it now fills follows
  calc.Recalculate();
  Expect("B4", 4);
  Expect("D1", 10);
  SetValue("A1", 1);  // it shrinks: the cells it left are empty again
  calc.Recalculate();
  Expect("B1", 1);
  Expect("B2", Variant());
  Expect("D1", 1);
  SetValue("B3", "in the way");
  SetValue("A1", 3);
  calc.Recalculate();
  Expect("B1", Err(ErrorCode::Spill));
  Expect("B2", Variant());
  Expect("B3", "in the way");
  SetValue("B3", Variant());  // clearing the way lets it spill
  calc.Recalculate();
  Expect("B3", 3);
  SetValue("B2", "typed");    // writing into the spill blocks it
  calc.Recalculate();
  Expect("B1", Err(ErrorCode::Spill));
  Expect("B2", "typed");
  Expect("B3", Variant());
}

}  // namespace
}  // namespace tf::formula::test
