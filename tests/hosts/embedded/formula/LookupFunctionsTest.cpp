// Lookups exact and approximate, INDEX, ROW / COLUMN, and HYPERLINK with its target.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

// A price list sorted by code: A1:C5, then an unsorted list of names in E1:E4.
TestGrid Prices() {
  TestGrid g;
  const double codes[] = {10, 20, 30, 40, 50};
  const char* items[] = {"bolt", "nut", "Washer", "screw", "pin"};
  for (int i = 0; i < 5; ++i) {
    g.Put(0, i + 1, 1, Variant(codes[i]));
    g.Put(0, i + 1, 2, Variant(items[i]));
    g.Put(0, i + 1, 3, Variant(codes[i] / 10));
  }
  g.Put("E1", "pear");
  g.Put("E2", "apple");
  g.Put("E3", "Plum");
  g.Put("E4", 7);
  g.Put("F1", "grade");
  g.Put("G1", 0);
  g.Put("H1", 60);
  g.Put("I1", 80);
  g.Put("G2", "F");
  g.Put("H2", "C");
  g.Put("I2", "A");
  return g;
}

TEST(LookupFunctions, VerticalAndHorizontal) {
  const TestGrid g = Prices();
  ExpectCases(g, {
                     {"=VLOOKUP(30,A1:C5,2,FALSE)", "Washer"},
                     {"=VLOOKUP(35,A1:C5,2,FALSE)", Err(ErrorCode::NA)},
                     {"=VLOOKUP(35,A1:C5,2)", "Washer"},        // the largest code not above 35
                     {"=VLOOKUP(35,A1:C5,2,TRUE)", "Washer"},
                     {"=VLOOKUP(35,A1:C5,2,)", Err(ErrorCode::NA)},  // an empty argument is FALSE
                     {"=VLOOKUP(5,A1:C5,2)", Err(ErrorCode::NA)},
                     {"=VLOOKUP(99,A1:C5,3)", 5},
                     {"=VLOOKUP(\"30\",A1:C5,2,FALSE)", Err(ErrorCode::NA)},  // text is not a number
                     {"=VLOOKUP(\"WASHER\",B1:C5,2,FALSE)", 3},
                     {"=VLOOKUP(\"s*\",B1:C5,2,FALSE)", 4},     // wildcards in exact lookups
                     {"=VLOOKUP(30,A1:C5,4,FALSE)", Err(ErrorCode::Ref)},
                     {"=VLOOKUP(30,A1:C5,0,FALSE)", Err(ErrorCode::Value)},
                     {"=VLOOKUP(30,A:C,2,FALSE)", "Washer"},    // whole columns
                     {"=VLOOKUP(A9,A1:C5,2)", Err(ErrorCode::NA)},
                     {"=HLOOKUP(75,G1:I2,2)", "C"},
                     {"=HLOOKUP(80,G1:I2,2,FALSE)", "A"},
                     {"=HLOOKUP(80,G1:I2,3,FALSE)", Err(ErrorCode::Ref)},
                     {"=VLOOKUP(2,{1,\"a\";2,\"b\";3,\"c\"},2,FALSE)", "b"},
                 });
}

TEST(LookupFunctions, MatchAndIndex) {
  const TestGrid g = Prices();
  ExpectCases(g, {
                     {"=MATCH(\"plum\",E1:E4,0)", 3},
                     {"=MATCH(\"p*\",E1:E4,0)", 1},
                     {"=MATCH(7,E1:E4,0)", 4},
                     {"=MATCH(\"kiwi\",E1:E4,0)", Err(ErrorCode::NA)},
                     {"=MATCH(45,A1:A5)", 4},
                     {"=MATCH(45,A1:A5,1)", 4},
                     {"=MATCH(50,A1:A5,1)", 5},
                     {"=MATCH(9,A1:A5,1)", Err(ErrorCode::NA)},
                     {"=MATCH(25,{50,40,30,20,10},-1)", 3},    // smallest not below, descending
                     {"=MATCH(60,{50,40,30,20,10},-1)", Err(ErrorCode::NA)},
                     {"=MATCH(75,G1:I1)", 2},
                     {"=MATCH(1,A1:C5,0)", Err(ErrorCode::NA)},  // neither a row nor a column
                     {"=INDEX(A1:C5,2,3)", 2},
                     {"=INDEX(B1:B5,4)", "screw"},
                     {"=INDEX(G2:I2,3)", "A"},                   // one row: the index is a column
                     {"=SUM(INDEX(A1:C5,0,1))", 150},            // 0 stands for the whole column
                     {"=SUM(INDEX(A1:C5,5,0))", 55},
                     {"=INDEX(A1:C5,6,1)", Err(ErrorCode::Ref)},
                     {"=INDEX(A1:C5,-1,1)", Err(ErrorCode::Value)},
                     {"=INDEX({1,2;3,4},2,1)", 3},
                     {"=INDEX(B1:B5,MATCH(40,A1:A5,0))", "screw"},
                 });
}

TEST(LookupFunctions, PositionsAndSizes) {
  const TestGrid g = Prices();
  EXPECT_TRUE(SameValue(Calc(g, "=ROW()", "D7"), 7));
  EXPECT_TRUE(SameValue(Calc(g, "=COLUMN()", "D7"), 4));
  ExpectCases(g, {
                     {"=ROW(C3)", 3},
                     {"=ROW(C3:D9)", 3},
                     {"=COLUMN(Z1)", 26},
                     {"=ROW(5)", Err(ErrorCode::Value)},
                     {"=ROWS(A1:C5)", 5},
                     {"=COLUMNS(A1:C5)", 3},
                     {"=ROWS(A:A)", 1048576},
                     {"=COLUMNS(1:1)", 16384},
                     {"=ROWS({1;2;3})", 3},
                     {"=ROWS(7)", 1},
                 });
}

TEST(LookupFunctions, HyperlinkShowsItsTextAndKeepsItsTarget) {
  TestGrid g;
  g.Put("A1", "Data");
  ExpectCases(g, {
                     {"=HYPERLINK(\"[Book1.xls]'Data'!A1\",\"Data\")", "Data"},
                     {"=HYPERLINK(\"http://example.com\")", "http://example.com"},
                     {"=HYPERLINK(\"x\",A1&\" (C7)\")", "Data (C7)"},
                     {"=HYPERLINK(\"x\",42)", 42},
                 });
  ParseError error;
  const FormulaPtr link = Formula::Parse("=HYPERLINK(\"[Book1.xls]'\"&A1&\"'!A1\",A1)", 2, 2, error);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->HyperlinkTarget(g, 0, 2, 2), "[Book1.xls]'Data'!A1");
  const FormulaPtr other = Formula::Parse("=SUM(1)", 2, 2, error);
  EXPECT_FALSE(other->HyperlinkTarget(g, 0, 2, 2).has_value());
  const FormulaPtr broken = Formula::Parse("=HYPERLINK(1/0)", 2, 2, error);
  EXPECT_FALSE(broken->HyperlinkTarget(g, 0, 2, 2).has_value());
}

}  // namespace
}  // namespace tf::formula::test
