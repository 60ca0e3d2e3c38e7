// IF and its kin, AND / OR / NOT, and the IS functions.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

TEST(LogicalFunctions, ConditionsAndBranches) {
  TestGrid g;
  g.Put("A1", 5);
  g.Put("A2", "text");
  g.Put("A3", "TRUE");
  g.Put("B1", Err(ErrorCode::NA));
  ExpectCases(g, {
                     {"=IF(A1>3,\"big\",\"small\")", "big"},
                     {"=IF(A1,1,2)", 1},                    // a number is TRUE unless 0
                     {"=IF(A4,1,2)", 2},                    // a blank is FALSE
                     {"=IF(A3,1,2)", 1},                    // the text "TRUE" is TRUE
                     {"=IF(A2,1,2)", Err(ErrorCode::Value)},
                     {"=IF(B1,1,2)", Err(ErrorCode::NA)},
                     {"=IF(FALSE,1)", false},
                     {"=IF(TRUE,,1)", 0},
                     {"=IF(TRUE,1,1/0)", 1},                // the branch not taken is not evaluated
                     {"=SUM(IF(TRUE,A1:A2))", 5},           // a branch may be a range
                     {"=IFERROR(1/0,\"none\")", "none"},
                     {"=IFERROR(B1,0)", 0},
                     {"=IFERROR(A1,0)", 5},
                     {"=IFNA(B1,\"na\")", "na"},
                     {"=IFNA(1/0,\"na\")", Err(ErrorCode::Div0)},
                     {"=CHOOSE(2,\"a\",\"b\",\"c\")", "b"},
                     {"=CHOOSE(4,\"a\",\"b\",\"c\")", Err(ErrorCode::Value)},
                     {"=AND(A1>3,A1<10)", true},
                     {"=AND(TRUE,FALSE)", false},
                     {"=AND(A1:A3)", true},                 // texts in ranges are skipped
                     {"=AND(A2:A2)", Err(ErrorCode::Value)},  // nothing to judge
                     {"=AND(1,\"x\")", Err(ErrorCode::Value)},
                     {"=AND(TRUE,B1)", Err(ErrorCode::NA)},
                     {"=OR(FALSE,0,A1=5)", true},
                     {"=OR(0,FALSE)", false},
                     {"=NOT(0)", true},
                     {"=NOT(\"x\")", Err(ErrorCode::Value)},
                     {"=TRUE()", true},
                     {"=FALSE()", false},
                 });
}

TEST(InfoFunctions, KindsOfValues) {
  TestGrid g;
  g.Put("A1", 5);
  g.Put("A2", "5");
  g.Put("A3", "");  // an empty text is not blank
  g.Put("A5", true);
  g.Put("A6", Err(ErrorCode::NA));
  g.Put("A7", Err(ErrorCode::Div0));
  g.Put("A8", Variant::Date(45000));
  struct Row {
    const char* cell;
    bool blank, number, text, error, err, na, logical;
  };
  const Row rows[] = {
      {"A1", false, true, false, false, false, false, false},
      {"A2", false, false, true, false, false, false, false},
      {"A3", false, false, true, false, false, false, false},
      {"A4", true, false, false, false, false, false, false},
      {"A5", false, false, false, false, false, false, true},
      {"A6", false, false, false, true, false, true, false},
      {"A7", false, false, false, true, true, false, false},
      {"A8", false, true, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    const std::string c = r.cell;
    EXPECT_TRUE(SameValue(Calc(g, "=ISBLANK(" + c + ")"), r.blank)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISNUMBER(" + c + ")"), r.number)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISTEXT(" + c + ")"), r.text)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISNONTEXT(" + c + ")"), !r.text)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISERROR(" + c + ")"), r.error)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISERR(" + c + ")"), r.err)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISNA(" + c + ")"), r.na)) << c;
    EXPECT_TRUE(SameValue(Calc(g, "=ISLOGICAL(" + c + ")"), r.logical)) << c;
  }
  ExpectCases(g, {{"=NA()", Err(ErrorCode::NA)}, {"=ISNA(NA())", true}, {"=ISNUMBER(\"5\")", false}});
}

TEST(LogicalFunctions, MoreBranchesAndExclusiveOr) {
  TestGrid g;
  g.Put("A1", 85);
  g.Put("A2", 45306);  // a Monday
  ExpectCases(g, {
                     {"=IFS(A1>89,\"A\",A1>79,\"B\",A1>69,\"C\",TRUE,\"F\")", "B"},
                     {"=IFS(A1>89,\"A\")", Err(ErrorCode::NA)},
                     {"=IFS(A1>89,\"A\",A1)", Err(ErrorCode::NA)},           // a test without its value
                     {"=IFS(\"x\",1)", Err(ErrorCode::Value)},
                     {"=IFS(FALSE,1/0,TRUE,2)", 2},                          // only the chosen value counts
                     {"=SWITCH(WEEKDAY(A2),1,\"Sunday\",2,\"Monday\",\"Other\")", "Monday"},
                     {"=SWITCH(99,1,\"a\",2,\"b\")", Err(ErrorCode::NA)},
                     {"=SWITCH(99,1,\"a\",\"none\")", "none"},
                     {"=SWITCH(\"1\",1,\"number\",\"1\",\"text\")", "text"},   // kinds must agree
                     {"=SWITCH(\"B\",\"b\",2)", 2},                             // case ignored
                     {"=XOR(3>0,2<9)", false},
                     {"=XOR(3>12,4>6)", false},
                     {"=XOR(3>12,4<6)", true},
                     {"=XOR(TRUE,TRUE,TRUE)", true},
                     {"=XOR({1,0,1,1})", true},
                     {"=XOR(\"x\")", Err(ErrorCode::Value)},
                 });
}

// LET binds names for its own text only: later values and the calculation see them, a defined
// name of the same spelling is hidden inside, and a named formula evaluated on the way does
// not see them. Files spell the names with "_xlpm.".
TEST(LogicalFunctions, LetNamesValuesForTheCalculation) {
  TestGrid g;
  g.Put("A1", 2);
  g.Put("A2", 3);
  g.Put("A3", 4);
  g.names["x"] = Area{0, 3, 1, 3, 1};  // x is A3 outside LET
  g.nameFormulas["twiceX"] = "=x*2";
  ExpectCases(g, {
                     {"=LET(x,5,x+1)", 6},
                     {"=LET(a,A1,b,a*10,a+b)", 22},
                     {"=LET(x,1,x)+x", 5},                                   // x outside is A3
                     {"=LET(x,100,twiceX)", 8},                              // the name's own x
                     {"=LET(r,A1:A3,SUM(r))", 9},                            // a bound reference
                     {"=LET(X,2,LET(x,x*3,x+1))", 7},                        // inner binds over outer, any case
                     {"=LET(_xlpm.n,A2,_xlpm.n*_xlpm.n)", 9},
                     {"=LET(x,1,y,2)", Err(ErrorCode::Value)},               // no calculation
                     {"=LET(1,2,3)", Err(ErrorCode::Value)},                 // not a name
                     {"=LET(x,1/0,5)", 5},
                     {"=LET(x,1/0,x)", Err(ErrorCode::Div0)},
                 });
}

TEST(InfoFunctions, NumbersTextsTypesAndErrors) {
  TestGrid g;
  g.Put("A1", Variant::Date(45306));
  g.Put("A2", "7");
  ExpectCases(g, {
                     {"=N(A1)", 45306},
                     {"=N(TRUE)", 1},
                     {"=N(A2)", 0},
                     {"=N(#N/A)", Err(ErrorCode::NA)},
                     {"=T(A2)", "7"},
                     {"=T(A1)", ""},
                     {"=TYPE(1)", 1},
                     {"=TYPE(A9)", 1},
                     {"=TYPE(\"a\")", 2},
                     {"=TYPE(TRUE)", 4},
                     {"=TYPE(1/0)", 16},
                     {"=TYPE({1,2})", 64},
                     {"=TYPE(A1:A2)", 64},
                     {"=ERROR.TYPE(#N/A)", 7},
                     {"=ERROR.TYPE(1/0)", 2},
                     {"=ERROR.TYPE(#NULL!)", 1},
                     {"=ERROR.TYPE(#SPILL!)", 9},
                     {"=ERROR.TYPE(1)", Err(ErrorCode::NA)},
                     {"=ISEVEN(-1)", false},
                     {"=ISEVEN(2.5)", true},
                     {"=ISEVEN(0)", true},
                     {"=ISODD(5)", true},
                     {"=ISODD(-1)", true},
                     {"=ISODD(\"x\")", Err(ErrorCode::Value)},
                     {"=ISEVEN(TRUE)", Err(ErrorCode::Value)},
                     {"=ISREF(A1)", true},
                     {"=ISREF(A1:B2)", true},
                     {"=ISREF(1)", false},
                     {"=ISREF(INDEX(A1:A2,2))", true},
                 });
}

}  // namespace
}  // namespace tf::formula::test
