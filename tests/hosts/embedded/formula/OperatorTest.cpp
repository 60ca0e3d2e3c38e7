// Operators and the spreadsheet's rules for mixing types: where these differ from naive code
// (text that is a number, blanks, booleans, letter case, errors) is where bugs hide.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

TEST(Operators, CoerceAndCompareAsTheSpreadsheetDoes) {
  TestGrid g;
  g.Put("A1", "5");        // a number typed as text
  g.Put("A2", "abc");
  g.Put("A3", true);
  g.Put("A4", Variant::Date(45306));  // 2024-01-15 as a date cell
  // A5 is blank
  ExpectCases(g, {
                     {"=A1+1", 6},                       // numeric text adds as its number
                     {"=A2+1", Err(ErrorCode::Value)},
                     {"=A3+1", 2},                       // TRUE is 1, not -1
                     {"=A4+1", 45307},
                     {"=A5+1", 1},                       // blank is 0 ...
                     {"=A5&\"x\"", "x"},                 // ... or "" by context
                     {"=A5", 0},                         // a formula showing a blank shows 0
                     {"=A5=0", true},
                     {"=A5=\"\"", true},
                     {"=A5=FALSE", true},
                     {"=A1=5", false},                   // text never equals a number
                     {"=A2>5", true},                    // numbers < texts < booleans
                     {"=A3>\"zzz\"", true},
                     {"=\"ABC\"=\"abc\"", true},         // letter case is ignored
                     {"=\"a\"<\"B\"", true},
                     {"=EXACT(\"ABC\",\"abc\")", false},
                     {"=0.1+0.2=0.3", true},             // agreement to 15 digits
                     {"=0.3-0.1-0.2", 0},
                     {"=1&2", "12"},
                     {"=1.5&\"\"", "1.5"},
                     {"=1/3&\"\"", "0.333333333333333"},
                     {"=TRUE&\"\"", "TRUE"},
                     {"=-\"2\"", -2},
                     {"=\"1,000\"*2", 2000},
                     {"=\"50%\"*2", 1},
                     {"=\"$5\"+0", 5},
                     {"=\"(3)\"+0", -3},
                     {"=\"1e3\"+0", 1000},
                     {"=\"2024-01-15\"+0", 45306},
                     {"=\"1/15/2024\"+0", 45306},
                     {"=\"12:30\"+0", 0.5208333333333334},
                     {"=\"1,00\"+0", Err(ErrorCode::Value)},
                     {"=\"TRUE\"+0", Err(ErrorCode::Value)},
                     {"=1/0", Err(ErrorCode::Div0)},
                     {"=A5/A5", Err(ErrorCode::Div0)},
                     {"=0^0", Err(ErrorCode::Num)},
                     {"=0^-1", Err(ErrorCode::Div0)},
                     {"=(-8)^(1/3)", Err(ErrorCode::Num)},
                     {"=(-8)^3", -512},
                     {"=10^400", Err(ErrorCode::Num)},
                 });
}

TEST(Operators, ErrorsPropagateLeftFirst) {
  TestGrid g;
  g.Put("B1", Err(ErrorCode::NA));
  ExpectCases(g, {
                     {"=B1+1", Err(ErrorCode::NA)},
                     {"=1/0+B1", Err(ErrorCode::Div0)},
                     {"=B1&1/0", Err(ErrorCode::NA)},
                     {"=B1=B1", Err(ErrorCode::NA)},
                     {"=-B1", Err(ErrorCode::NA)},
                     {"=#REF!", Err(ErrorCode::Ref)},
                     {"=ISERROR(#NULL!)", true},
                 });
}

TEST(Operators, RangesInPlaceOfOneValue) {
  TestGrid g;
  for (int r = 1; r <= 5; ++r) g.Put(0, r, 1, Variant(r * 10));
  g.Put("B1", 1);
  g.Put("C1", 2);
  // A block in a single-value position gives the cell in the formula's own row or column.
  EXPECT_TRUE(SameValue(Calc(g, "=A1:A5*2", "D3"), 60));
  EXPECT_TRUE(SameValue(Calc(g, "=A1:A5*2", "D9"), Err(ErrorCode::Value)));
  EXPECT_TRUE(SameValue(Calc(g, "=A1:C1+0", "C7"), 2));
  EXPECT_TRUE(SameValue(Calc(g, "=A1:B2+0", "C1"), Err(ErrorCode::Value)));
  // Intersection (a blank between two references) and the range operator.
  ExpectCases(g, {
                     {"=SUM(A1:C5 A2:A3)", 50},
                     {"=A1:A2 C1:C2", Err(ErrorCode::Null)},
                     {"=SUM(A1:A2:A4)", 100},
                     {"=SUM(A2:INDEX(A1:A5,4))", 90},
                     {"=SUM(Sheet1!A1:A2)", 30},
                     {"=Nowhere!A1", Err(ErrorCode::Ref)},
                 });
}

TEST(Operators, DefinedNamesAndOtherSheets) {
  TestGrid g;
  const int data = g.AddSheet("Data Sheet");
  g.Put("A1", 4, data);
  g.Put("A2", 6, data);
  g.names["Amounts"] = Area{data, 1, 1, 2, 1};
  ExpectCases(g, {
                     {"=SUM(Amounts)", 10},
                     {"=SUM(amounts)*2", 20},
                     {"='Data Sheet'!A2-'data sheet'!A1", 2},
                     {"=SUM('Data Sheet'!A:A)", 10},
                 });
}

}  // namespace
}  // namespace tf::formula::test
