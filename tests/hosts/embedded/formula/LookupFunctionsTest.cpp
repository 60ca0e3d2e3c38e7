// Lookups exact and approximate, INDEX, ROW / COLUMN, and HYPERLINK with its target.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

// A price list sorted by code: A1:C5, then an unsorted list of names in E1:E4.
TestGrid Prices() {
  // Put takes a sheet index, a 1-based row and a column. A1:A5 hold codes 10..50, B the items, and
  // C each code divided by 10 (1..5). G1:I1 hold the ascending marks 0, 60 and 80 for HLOOKUP,
  // with their grades below in G2:I2.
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
  // Approximate lookups take the last key not above the one sought: 35 lands on 30 (Washer), 99 on
  // 50 (column 3 gives 5), and 75 on 60 in G1:I1 (C). A key of 5 lies below the first code, hence
  // #N/A.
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
  // MATCH with type 1 or none gives the position of the largest value not above: 45 lands on 40,
  // the fourth. INDEX(A1:C5,2,3) is 20 / 10 = 2. A row or column of 0 takes the whole line, so
  // column 1 sums 10..50 = 150, and row 5 sums 50 + 5 = 55 with its text skipped.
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
  // Calc's third argument is the cell the formula sits in, so ROW() and COLUMN() without a
  // reference report D7's row 7 and column 4.
  EXPECT_TRUE(SameValue(Calc(g, "=ROW()", "D7"), 7));
  EXPECT_TRUE(SameValue(Calc(g, "=COLUMN()", "D7"), 4));
  // ROWS and COLUMNS of whole columns and rows give the sheet's 1048576 rows and 16384 columns,
  // and a plain number counts as one row.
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
  // Parse takes the text and a row and column for the formula's position, and fills error when
  // reading fails. This target is built from A1's text, so HyperlinkTarget has to evaluate it
  // against the grid to give [Book1.xls]'Data'!A1.
  ParseError error;
  const FormulaPtr link = Formula::Parse("=HYPERLINK(\"[Book1.xls]'\"&A1&\"'!A1\",A1)", 2, 2, error);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->HyperlinkTarget(g, 0, 2, 2), "[Book1.xls]'Data'!A1");
  const FormulaPtr other = Formula::Parse("=SUM(1)", 2, 2, error);
  // A formula whose top is not HYPERLINK has no target, and neither has a HYPERLINK whose target
  // evaluates to an error.
  EXPECT_FALSE(other->HyperlinkTarget(g, 0, 2, 2).has_value());
  const FormulaPtr broken = Formula::Parse("=HYPERLINK(1/0)", 2, 2, error);
  EXPECT_FALSE(broken->HyperlinkTarget(g, 0, 2, 2).has_value());
}

TEST(LookupFunctions, LookupAndTheXFunctions) {
  // LOOKUP's examples from the function reference: A colours' frequencies, B the colours.
  TestGrid g;
  const double freq[] = {4.14, 4.19, 5.17, 5.77, 6.39};
  const char* colour[] = {"red", "orange", "yellow", "green", "blue"};
  // Rows start at 2 here, so the frequencies fill A2:A6 and the colours B2:B6, leaving row 1
  // empty. D2:D5 then get x, y, x, z.
  for (int i = 0; i < 5; ++i) {
    g.Put(0, i + 2, 1, Variant(freq[i]));
    g.Put(0, i + 2, 2, Variant(colour[i]));
  }
  g.Put("D2", "x");
  g.Put("D3", "y");
  g.Put("D4", "x");
  g.Put("D5", "z");
  // LOOKUP(5.75) lands on 5.17, the third, so yellow. In the last-match case 1/(D2:D5="x") gives
  // 1, #DIV/0!, 1, #DIV/0!, and 2, above every 1, takes the last number, at position 3, which is
  // B4. XLOOKUP of 5 with -1 takes 4.19, and with 1 takes 5.17.
  ExpectCases(g, {
                     {"=LOOKUP(4.19,A2:A6,B2:B6)", "orange"},
                     {"=LOOKUP(5.75,A2:A6,B2:B6)", "yellow"},
                     {"=LOOKUP(7.66,A2:A6,B2:B6)", "blue"},
                     {"=LOOKUP(0,A2:A6,B2:B6)", Err(ErrorCode::NA)},
                     {"=LOOKUP(\"C\",{\"a\",\"b\",\"c\",\"d\";1,2,3,4})", 3},
                     {"=LOOKUP(\"bump\",{\"a\",1;\"b\",2;\"c\",3})", 2},
                     {"=LOOKUP(2,1/(D2:D5=\"x\"),B2:B5)", "yellow"},   // the last match
                     {"=LOOKUP(5.2,A2:A6,{1,2,3,4,5})", 3},           // results the other way round
                     {"=XLOOKUP(\"green\",B2:B6,A2:A6)", 5.77},
                     {"=XLOOKUP(\"GREEN\",B2:B6,A2:A6)", 5.77},
                     {"=XLOOKUP(\"pink\",B2:B6,A2:A6)", Err(ErrorCode::NA)},
                     {"=XLOOKUP(\"pink\",B2:B6,A2:A6,\"none\")", "none"},
                     {"=XLOOKUP(5,A2:A6,B2:B6,,-1)", "orange"},        // exact or next smaller
                     {"=XLOOKUP(5,A2:A6,B2:B6,,1)", "yellow"},         // exact or next larger: 5.17
                     {"=XLOOKUP(4.5,A2:A6,B2:B6,,1)", "yellow"},
                     {"=XLOOKUP(\"g*\",B2:B6,A2:A6,,2)", 5.77},
                     {"=XLOOKUP(\"g*\",B2:B6,A2:A6)", Err(ErrorCode::NA)},   // no wildcards unless asked
                     {"=XLOOKUP(\"x\",D2:D5,B2:B5,,0,-1)", "yellow"}, // from the last
                     {"=XLOOKUP(5.77,A2:A6,B2:B6,,0,2)", "green"},     // by halving
                     {"=SUM(XLOOKUP(4.19,A2:A6,A2:B6))", 4.19},        // a whole row
                     {"=XLOOKUP(1,A2:A6,B2:B5)", Err(ErrorCode::Value)},
                     {"=XMATCH(\"yellow\",B2:B6)", 3},
                     {"=XMATCH(5,A2:A6,1)", 3},
                     {"=XMATCH(5,A2:A6,-1)", 2},
                     {"=XMATCH(\"x\",D2:D5,0,-1)", 3},
                     {"=XMATCH(\"?ed\",B2:B6,2)", 1},
                     {"=XMATCH(1,A2:A6,3)", Err(ErrorCode::Value)},
                 });
}

// OFFSET, INDEX and CHOOSE give references that other functions take as references: their
// criteria, their counts of rows and blocks, another OFFSET.
TEST(LookupFunctions, ReferencesFromFunctionsFeedOtherFunctions) {
  // OFFSET(A1,rows,cols,height,width) moves from A1 and then sizes the result: OFFSET(A1,1,0,3,1)
  // is A2:A4, giving -21 + 31 - 41. OFFSET(OFFSET(A1,1,1),1,1,2,2) is C3:D4. INDEX with a fourth
  // argument picks a block of a parenthesised union, and INDEX(A1:E6,2,2) ends a range at B2.
  TestGrid g;
  // r % 2 is 1 on odd rows, so those keep r*10 + c and even rows get its negative.
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 5; ++c) g.Put(0, r, c, Variant(r % 2 ? r * 10 + c : -(r * 10 + c)));
  // A1:E6 holds 11..15, -21..-25, 31..35, -41..-45, 51..55, -61..-65.
  ExpectCases(g, {
                     {"=SUM(OFFSET(A1,1,0,3,1))", -21 + 31 - 41},
                     {"=COUNTIF(OFFSET(A1,0,0,6,1),\">0\")", 3},
                     {"=SUMIF(OFFSET(A1,0,1,6,1),\"<0\")", -22 - 42 - 62},
                     {"=SUMIFS(OFFSET(A1,0,2,6,1),OFFSET(A1,0,0,6,1),\">0\")", 13 + 33 + 53},
                     {"=ROWS(OFFSET(A1,1,1,3,2))+COLUMNS(OFFSET(A1,1,1,3,2))", 5},
                     {"=SUM(OFFSET(OFFSET(A1,1,1),1,1,2,2))", 33 + 34 - 43 - 44},  // OFFSET of OFFSET
                     {"=OFFSET(OFFSET(A1:B2,2,2),0,0,1,1)", 33},
                     {"=AREAS(INDEX((A1:B2,D1:E2),,,2))", 1},
                     {"=SUM(INDEX((A1:B2,D1:E2),,,2))", 14 + 15 - 24 - 25},          // a whole block of a union
                     {"=ROWS(INDEX((A1:B2,D1:E4),,,2))", 4},
                     {"=SUM(INDEX((A1:B2,D1:E2),0,2,1))", 12 - 22},
                     {"=SUM(CHOOSE(2,A1:A2,B1:B3))", 12 - 22 + 32},
                     {"=ROWS(CHOOSE(2,A1:A2,B1:B3))", 3},
                     {"=COUNTIF(CHOOSE(1,A1:A6,B1:B6),\"<0\")", 3},
                     {"=SUM(OFFSET(CHOOSE(2,A1,B1),1,0,2,1))", -22 + 32},
                     {"=SUM(A1:INDEX(A1:E6,2,2))", 11 + 12 - 21 - 22},
                     {"=SUM(OFFSET(A1,0,0,2,1):OFFSET(A1,4,1))", 11 - 21 + 31 - 41 + 51 + 12 - 22 + 32 - 42 + 52},
                     {"=SUM((OFFSET(A1,0,0,2,1),E6))", 11 - 21 - 65},               // a union with OFFSET
                     {"=AREAS((OFFSET(A1,0,0,2,1),E6,INDEX(A1:E6,3,3)))", 3},
                     {"=SUM(OFFSET((A1,B1),0,0))", Err(ErrorCode::Value)},           // OFFSET of a union
                     {"=ISREF(OFFSET(A1,1,1))", true},
                     {"=ISREF(INDEX(A1:B2,1,1))", true},
                     {"=SUMPRODUCT(OFFSET(A1,0,0,2,2)*2)", 2 * (11 + 12 - 21 - 22)},
                 });
}

TEST(LookupFunctions, ReferencesBuiltByFunctions) {
  TestGrid g;
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 5; ++c) g.Put(0, r, c, Variant(r * 10 + c));
  g.Put("G1", "B2");
  // Sheet 0 holds r*10 + c in A1:E6, and G1 holds the text B2 for INDIRECT to read. The added
  // sheet Other is sheet index 1, and the next line puts its A1 at 99.
  g.AddSheet("Other");
  g.Put("A1", 99, 1);
  // The final "C4" places every formula in C4, which matters for relative forms: R[1]C[-1] from
  // row 4, column 3 is B5 = 52. OFFSET(A5,0,0,-2) reaches up to A4:A5 = 41 + 51, and an offset of
  // -3 columns from C goes left of A, hence #REF!. ADDRESS's third argument picks the $ parts: 1
  // both, 2 the row, 3 the column, 4 none.
  ExpectCases(g, {
                     {"=SUM($B$1:INDEX($B:$B,4))", 12 + 22 + 32 + 42},  // INDEX as the end of a range
                     {"=SUM(INDEX(A1:E6,2,0):INDEX(A1:E6,3,0))", 21 + 22 + 23 + 24 + 25 + 31 + 32 + 33 + 34 + 35},
                     {"=INDEX((A1:B2,D1:E2),2,1,2)", 24},                // the second block of a union
                     {"=INDEX((A1:B2,D1:E2),1,1,3)", Err(ErrorCode::Ref)},
                     {"=OFFSET(C3,1,2)", 45},
                     {"=SUM(OFFSET(C3:E5,-1,0,3,3))", 23 + 24 + 25 + 33 + 34 + 35 + 43 + 44 + 45},
                     {"=SUM(OFFSET(A1,0,0,3))", 11 + 21 + 31},
                     {"=SUM(OFFSET(A5,0,0,-2))", 41 + 51},               // a negative height reaches up
                     {"=OFFSET(C3:E5,0,-3,3,3)", Err(ErrorCode::Ref)},
                     {"=ROWS(OFFSET(A1,0,0,4,2))", 4},
                     {"=INDIRECT(\"B2\")", 22},
                     {"=INDIRECT(G1)", 22},
                     {"=INDIRECT(\"C\"&4)", 43},
                     {"=SUM(INDIRECT(\"A1:A3\"))", 63},
                     {"=INDIRECT(\"Other!A1\")", 99},
                     {"=INDIRECT(\"'Other'!A1\")", 99},
                     {"=INDIRECT(\"R2C3\",FALSE)", 23},
                     {"=INDIRECT(\"R[1]C[-1]\",FALSE)", 52},            // from C4: B5
                     {"=INDIRECT(\"nonsense(\")", Err(ErrorCode::Ref)},
                     {"=INDIRECT(\"1+1\")", Err(ErrorCode::Ref)},
                     {"=INDIRECT(\"\")", Err(ErrorCode::Ref)},
                     {"=ADDRESS(2,3)", "$C$2"},
                     {"=ADDRESS(2,3,2)", "C$2"},
                     {"=ADDRESS(2,3,3)", "$C2"},
                     {"=ADDRESS(2,3,4)", "C2"},
                     {"=ADDRESS(2,3,2,FALSE)", "R2C[3]"},
                     {"=ADDRESS(2,3,1,FALSE,\"[Book1]Sheet1\")", "'[Book1]Sheet1'!R2C3"},
                     {"=ADDRESS(2,3,1,FALSE,\"EXCEL SHEET\")", "'EXCEL SHEET'!R2C3"},
                     {"=ADDRESS(2,3,1,TRUE,\"Data\")", "Data!$C$2"},
                     {"=ADDRESS(0,3)", Err(ErrorCode::Value)},
                     {"=AREAS((A1:B2,D1,E5))", 3},
                     {"=AREAS(A1:B2)", 1},
                     {"=SUM(CHOOSE(2,A1:A3,B1:B3))", 12 + 22 + 32},      // CHOOSE gives a range
                     {"=SUM(TRANSPOSE(A1:B2))", 11 + 12 + 21 + 22},
                     {"=INDEX(TRANSPOSE(A1:C1),3,1)", 13},
                     {"=SUMPRODUCT(ROW(A1:A3))", 6},
                     {"=SUMPRODUCT(COLUMN(A1:C1))", 6},
                 },
              "C4");
}

}  // namespace
}  // namespace tf::formula::test
