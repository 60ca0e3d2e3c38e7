// Arrays: constants and operations on them, functions applied element by element, array
// formulas over a block of cells, the dynamic-array functions, unions, references across
// sheets and names that hold formulas.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

Block Array(const TestGrid& g, const std::string& text, const std::string& at, std::int32_t rows, std::int32_t cols) {
  const auto [r, c] = TestGrid::Pos(at);
  ParseError error;
  const FormulaPtr f = Formula::Parse(text, r, c, error);
  EXPECT_TRUE(f) << text << ": " << error.message;
  if (!f) return Block();
  Evaluator evaluator(g);
  return evaluator.EvaluateArray(f->Tree(), 0, r, c, rows, cols);
}

Block Spill(const TestGrid& g, const std::string& text, const std::string& at = "J20") {
  const auto [r, c] = TestGrid::Pos(at);
  ParseError error;
  const FormulaPtr f = Formula::Parse(text, r, c, error);
  EXPECT_TRUE(f) << text << ": " << error.message;
  if (!f) return Block();
  Evaluator evaluator(g);
  return evaluator.EvaluateSpill(f->Tree(), 0, r, c);
}

// The block row by row, "a,b;c,d", for comparing in one line.
std::string Rows(const Block& b) {
  std::string out;
  for (std::int32_t r = 1; r <= b.Rows(); ++r) {
    if (r > 1) out += ";";
    for (std::int32_t c = 1; c <= b.Cols(); ++c) {
      if (c > 1) out += ",";
      const Variant& v = b(r, c);
      out += v.IsBoolean() ? (v.Bool() ? "TRUE" : "FALSE") : DisplayText(v);
    }
  }
  return out;
}

TestGrid Numbers() {
  TestGrid g;
  const double a[] = {3, 1, 4, 1, 5};
  const char* b[] = {"x", "y", "x", "z", "x"};
  for (int i = 0; i < 5; ++i) {
    g.Put(0, i + 1, 1, Variant(a[i]));
    g.Put(0, i + 1, 2, Variant(b[i]));
  }
  return g;
}

TEST(Arrays, ConstantsOperationsAndFunctionsElementByElement) {
  const TestGrid g = Numbers();
  ExpectCases(g, {
                     {"=SUM({1,2,3}*2)", 12},
                     {"={1,2,3}*2", 2},                        // a cell shows the first element
                     {"=SUM({1;2}*{10,20})", 90},              // a column and a row make a block
                     {"=SUM(LEN({\"a\",\"bb\",\"ccc\"}))", 6},   // LEN of each
                     {"=SUM(IFERROR({1,2,3}/{1,0,1},100))", 104},
                     {"=SUM(({1,2,3}+{1,2})*0)", Err(ErrorCode::NA)},  // sizes that do not meet
                     {"=ISNA(INDEX({1,2,3}+{1,2},3))", true},
                     {"=MAX(ABS({-7,3}))", 7},
                     {"=INDEX({1,2;3,4}*10,2,2)", 40},
                     {"=SUM(-{1,2})", -3},
                     {"=AND({1,1}>0)", true},
                 });
}

TEST(Arrays, BlocksOfCellsAreArraysOnlyWhereArraysAreTaken) {
  const TestGrid g = Numbers();
  // A normal formula reads the cell of its own row from a column (row 3 here).
  EXPECT_TRUE(SameValue(Calc(g, "=A1:A5*2", "D3"), 8));
  EXPECT_TRUE(SameValue(Calc(g, "=A1:A5*2", "D9"), Err(ErrorCode::Value)));
  // An array formula over D1:D5 gets the whole column.
  EXPECT_EQ(Rows(Array(g, "=A1:A5*2", "D1", 5, 1)), "6;2;8;2;10");
  EXPECT_EQ(Rows(Array(g, "=SUM(IF(B1:B5=\"x\",A1:A5))", "D1", 1, 1)), "12");
  EXPECT_EQ(Rows(Array(g, "=MAX(IF(B1:B5<>\"x\",A1:A5))", "D1", 1, 1)), "1");
  EXPECT_EQ(Rows(Array(g, "=A1:A2", "D1", 3, 2)), "3,3;1,1;#N/A,#N/A");  // a column repeats across
  EXPECT_EQ(Rows(Array(g, "={1,2}", "D1", 2, 3)), "1,2,#N/A;1,2,#N/A");
  EXPECT_EQ(Rows(Array(g, "=7", "D1", 2, 2)), "7,7;7,7");
  EXPECT_EQ(Rows(Array(g, "=A9:A10", "D1", 2, 1)), "0;0");                // blanks show as 0
  EXPECT_EQ(Rows(Array(g, "=ROW(A1:A3)*10", "D1", 3, 1)), "10;20;30");
  // INDEX, SUMPRODUCT and the like take arrays in a normal formula too.
  ExpectCases(g, {
                     {"=INDEX(A1:A5*2,4)", 2},
                     {"=MATCH(1,INDEX((B1:B5=\"x\")*(A1:A5>3),0),0)", 3},   // two conditions
                     {"=SUMPRODUCT(LEN(B1:B5))", 5},
                 });
}

TEST(Arrays, DynamicArrayFunctions) {
  const TestGrid g = Numbers();
  EXPECT_EQ(Rows(Spill(g, "=SEQUENCE(2,3)")), "1,2,3;4,5,6");
  EXPECT_EQ(Rows(Spill(g, "=SEQUENCE(3,1,10,-5)")), "10;5;0");
  EXPECT_EQ(Rows(Spill(g, "=FILTER(A1:A5,B1:B5=\"x\")")), "3;4;5");
  EXPECT_EQ(Rows(Spill(g, "=FILTER(A1:B5,A1:A5>3)")), "4,x;5,x");
  EXPECT_EQ(Rows(Spill(g, "=FILTER(A1:A5,A1:A5>9)")), "#CALC!");
  EXPECT_EQ(Rows(Spill(g, "=FILTER(A1:A5,A1:A5>9,\"none\")")), "none");
  EXPECT_EQ(Rows(Spill(g, "=FILTER(A1:A5,{1,0})")), "#VALUE!");
  EXPECT_EQ(Rows(Spill(g, "=SORT(A1:A5)")), "1;1;3;4;5");
  EXPECT_EQ(Rows(Spill(g, "=SORT(A1:B5,1,-1)")), "5,x;4,x;3,x;1,y;1,z");
  EXPECT_EQ(Rows(Spill(g, "=SORT(A1:B5,{2,1},{1,-1})")), "5,x;4,x;3,x;1,y;1,z");
  EXPECT_EQ(Rows(Spill(g, "=SORT({3,1,2},,,TRUE)")), "1,2,3");
  EXPECT_EQ(Rows(Spill(g, "=SORTBY(B1:B5,A1:A5,1)")), "y;z;x;x;x");
  EXPECT_EQ(Rows(Spill(g, "=UNIQUE(B1:B5)")), "x;y;z");
  EXPECT_EQ(Rows(Spill(g, "=UNIQUE(A1:A5,,TRUE)")), "3;4;5");                 // those seen once
  EXPECT_EQ(Rows(Spill(g, "=UNIQUE({\"a\",\"A\",\"b\"},TRUE)")), "a,b");     // letter case ignored
  EXPECT_EQ(Rows(Spill(g, "=TRANSPOSE(A1:A3)")), "3,1,4");
  EXPECT_EQ(Rows(Spill(g, "=A1:A2")), "3;1");
  EXPECT_EQ(Rows(Spill(g, "=SUM(A1:A5)")), "14");
  ExpectCases(g, {
                     {"=SUM(FILTER(A1:A5,B1:B5=\"x\"))", 12},
                     {"=ROWS(UNIQUE(B1:B5))", 3},
                     {"=SEQUENCE(0)", Err(ErrorCode::Calc)},
                     {"=SUM(SEQUENCE(100))", 5050},
                 });
}

TEST(Arrays, UnionsReferencesAcrossSheetsAndNamedFormulas) {
  TestGrid g;
  const int s2 = g.AddSheet("Sheet2");
  const int s3 = g.AddSheet("Sheet 3");
  g.AddSheet("After");
  for (int s : {0, s2, s3}) {
    g.Put("A1", Variant(static_cast<double>(s + 1)), s);
    g.Put("B2", Variant(10.0 * (s + 1)), s);
  }
  g.Put("A1", 1000, 3);  // on "After", outside the span
  g.Put("A3", 5);
  g.Put("A5", 7);
  g.nameFormulas["Data"] = "=OFFSET(Sheet1!$A$1,0,0,COUNT(Sheet1!$A:$A),1)";
  g.nameFormulas["Twice"] = "=Data*2";
  g.nameFormulas["Loop"] = "=Loop+1";
  g.names["Cell"] = Area{0, 3, 1, 3, 1};
  ExpectCases(g, {
                     {"=SUM((A1,A3,A5))", 13},
                     {"=SUM((A1:A3,A5),100)", 113},
                     {"=COUNT((A1,B2,A5))", 3},
                     {"=SUM('Sheet1:Sheet 3'!A1)", 6},
                     {"=SUM('Sheet1:Sheet 3'!A1:B2)", 66},
                     {"=MAX(Sheet1:Sheet2!B2)", 20},
                     {"=COUNT(Sheet2:Sheet1!A1)", 2},           // either order
                     {"=SUM(Sheet1:Missing!A1)", Err(ErrorCode::Ref)},
                     {"=VLOOKUP(1,(A1:A3,A5),1)", Err(ErrorCode::Value)},  // one block only here
                     {"=SUM(Data)", 6},                          // three numbers: A1:A3
                     {"=ROWS(Data)", 3},
                     {"=SUM(Twice)", 12},                        // a name of a name, as an array
                     {"=Loop", Err(ErrorCode::Name)},            // a name that names itself
                     {"=Cell*2", 10},
                 });
}

}  // namespace
}  // namespace tf::formula::test
