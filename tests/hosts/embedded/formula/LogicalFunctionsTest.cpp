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

}  // namespace
}  // namespace tf::formula::test
