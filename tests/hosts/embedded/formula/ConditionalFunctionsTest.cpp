// Conditional aggregation over several criteria, SUMPRODUCT with arrays inside, and the
// subtotals that leave out hidden rows, errors and other subtotals.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

// The function reference's SUMIFS table: A quantity, B product, C salesperson (rows 2-9).
TestGrid Sales() {
  TestGrid g;
  const double qty[] = {5, 4, 15, 3, 22, 12, 10, 33};
  const char* product[] = {"Apples", "Apples", "Artichokes", "Artichokes", "Bananas", "Bananas", "Carrots", "Carrots"};
  for (int i = 0; i < 8; ++i) {
    g.Put(0, i + 2, 1, Variant(qty[i]));
    g.Put(0, i + 2, 2, Variant(product[i]));
    g.Put(0, i + 2, 3, Variant(i % 2 == 0 ? "Tom" : "Sarah"));
  }
  return g;
}

TEST(Conditional, SeveralCriteria) {
  TestGrid g = Sales();
  g.Put("E2", "Tom");
  g.Put("D5", Err(ErrorCode::NA));
  ExpectCases(g, {
                     {"=SUMIFS(A2:A9,B2:B9,\"=A*\",C2:C9,\"Tom\")", 20},
                     {"=SUMIFS(A2:A9,B2:B9,\"<>Bananas\",C2:C9,\"Tom\")", 30},
                     {"=SUMIFS(A2:A9,C2:C9,E2)", 52},
                     {"=SUMIFS(A:A,C:C,\"sarah\")", 52},                  // whole columns, case ignored
                     {"=COUNTIFS(B2:B9,\"A*\",A2:A9,\">4\")", 2},
                     {"=COUNTIFS(C2:C9,\"Tom\")", 4},
                     {"=COUNTIFS(B2:B20,\"\",C2:C20,\"\")", 11},          // blank past the data
                     {"=AVERAGEIFS(A2:A9,C2:C9,\"Tom\",A2:A9,\">5\")", 47.0 / 3},
                     {"=AVERAGEIFS(A2:A9,C2:C9,\"Nobody\")", Err(ErrorCode::Div0)},
                     {"=MAXIFS(A2:A9,C2:C9,\"Sarah\")", 33},
                     {"=MINIFS(A2:A9,C2:C9,\"Sarah\",B2:B9,\"<>Artichokes\")", 4},
                     {"=MAXIFS(A2:A9,C2:C9,\"Nobody\")", 0},
                     {"=SUMIFS(A2:A9,B2:B8,\"Apples\")", Err(ErrorCode::Value)},  // ranges of one shape
                     {"=COUNTIFS(B2:B9,\"Apples\",C2:C8,\"Tom\")", Err(ErrorCode::Value)},
                     {"=SUMIFS(D2:D9,C2:C9,\"Tom\")", 0},
                     {"=SUMIFS(D2:D9,C2:C9,\"Sarah\")", Err(ErrorCode::NA)},   // an error where it counts
                     {"=SUM(COUNTIFS(C2:C9,{\"Tom\",\"Sarah\"}))", 8},       // criteria in an array
                 });
}

TEST(Conditional, MaxIfsFromTheReference) {
  TestGrid g;
  const double grade[] = {89, 93, 96, 85, 91, 88};
  const double weight[] = {1, 2, 2, 3, 1, 1};
  for (int i = 0; i < 6; ++i) {
    g.Put(0, i + 2, 1, Variant(grade[i]));
    g.Put(0, i + 2, 2, Variant(weight[i]));
  }
  ExpectCases(g, {
                     {"=MAXIFS(A2:A7,B2:B7,1)", 91},
                     {"=MINIFS(A2:A7,B2:B7,1)", 88},
                 });
}

TEST(Conditional, SumProductWithArithmeticInside) {
  TestGrid g = Sales();
  g.Put("D2", 2);
  g.Put("D3", "x");  // text counts as 0 in a product
  ExpectCases(g, {
                     {"=SUMPRODUCT((C2:C9=\"Tom\")*(A2:A9))", 52},
                     {"=SUMPRODUCT((C2:C9=\"Tom\")*(B2:B9=\"Bananas\")*A2:A9)", 22},
                     {"=SUMPRODUCT(--(LEFT(B2:B9,1)=\"A\"))", 4},           // LEFT on each cell
                     {"=SUMPRODUCT(A2:A3,D2:D3)", 10},
                     {"=SUMPRODUCT({1,2,3},{4,5,6})", 32},
                     {"=SUMPRODUCT(A2:A9)", 104},
                     {"=SUMPRODUCT(A2:A9,A2:A8)", Err(ErrorCode::Value)},  // shapes must agree
                     {"=SUMPRODUCT((A2:A9>10)*1)", 4},
                     {"=SUMPRODUCT({TRUE,FALSE})", 0},                    // booleans are not numbers
                     {"=SUMPRODUCT(1/COUNTIF(C2:C9,C2:C9))", 2},          // the distinct-count idiom
                 });
}

TEST(Conditional, SubtotalLeavesOutHiddenRowsAndOtherSubtotals) {
  TestGrid g;
  const double xs[] = {120, 10, 150, 23};
  for (int i = 0; i < 4; ++i) g.Put(0, i + 2, 1, Variant(xs[i]));
  g.Put("A6", 303);                                  // a subtotal inside the range
  g.subtotalCells[{0, {6, 1}}] = true;
  ExpectCases(g, {
                     {"=SUBTOTAL(9,A2:A6)", 303},
                     {"=SUBTOTAL(1,A2:A5)", 75.75},
                     {"=SUBTOTAL(2,A2:A6)", 4},
                     {"=SUBTOTAL(4,A2:A5)", 150},
                     {"=SUBTOTAL(109,A2:A5,A2)", 423},
                     {"=SUBTOTAL(12,A2:A5)", Err(ErrorCode::Value)},
                     {"=SUBTOTAL(9,{1,2})", Err(ErrorCode::Value)},      // references only
                 });
  g.rowStates[{0, 3}] = CellSource::RowState::Filtered;  // 10 filtered out
  g.rowStates[{0, 4}] = CellSource::RowState::Hidden;    // 150 hidden by hand
  ExpectCases(g, {
                     {"=SUBTOTAL(9,A2:A5)", 293},    // filtered rows only
                     {"=SUBTOTAL(109,A2:A5)", 143},  // every hidden row
                     {"=SUBTOTAL(3,A2:A5)", 3},
                     {"=SUM(A2:A5)", 303},
                 });
}

TEST(Conditional, AggregateFromTheReference) {
  TestGrid g;
  const Variant a[] = {Err(ErrorCode::Div0), 72, 30, Err(ErrorCode::Num), 31, 96, 32, 81, 33, 53, 34};
  const double b[] = {82, 65, 95, 63, 53, 71, 55, 83, 100, 91, 89};
  for (int i = 0; i < 11; ++i) {
    g.Put(0, i + 1, 1, a[i]);
    g.Put(0, i + 1, 2, Variant(b[i]));
  }
  ExpectCases(g, {
                     {"=AGGREGATE(4,6,A1:A11)", 96},
                     {"=AGGREGATE(14,6,A1:A11,3)", 72},
                     {"=AGGREGATE(15,6,A1:A11)", Err(ErrorCode::Value)},
                     {"=AGGREGATE(12,6,A1:A11,B1:B11)", 68},
                     {"=AGGREGATE(9,4,A1:A11)", Err(ErrorCode::Div0)},   // 4: nothing left out
                     {"=AGGREGATE(3,6,A1:A11)", 9},
                     {"=AGGREGATE(15,6,A1:A11/(B1:B11>80),1)", 30},     // an array, errors left out
                     {"=AGGREGATE(20,0,A1:A11)", Err(ErrorCode::Value)},
                 });
}

}  // namespace
}  // namespace tf::formula::test
