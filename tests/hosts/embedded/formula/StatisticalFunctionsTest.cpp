// Aggregates: what they count in ranges and in typed arguments, errors inside them, and the
// results on nothing.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

// A column with a number, numeric text, a boolean, a blank, text, and another number:
// A1 10, A2 "5", A3 TRUE, A4 blank, A5 "x", A6 20, A7 10.
TestGrid Mixed() {
  TestGrid g;
  g.Put("A1", 10);
  g.Put("A2", "5");
  g.Put("A3", true);
  g.Put("A5", "x");
  g.Put("A6", 20);
  g.Put("A7", 10);
  // B puts a #DIV/0! between 1 and 3, so aggregates over B1:B3 meet an error while COUNT finds two
  // numbers.
  g.Put("B1", 1);
  g.Put("B2", Err(ErrorCode::Div0));
  g.Put("B3", 3);
  g.Put("C1", "");  // a formula's empty text
  return g;
}

TEST(Statistical, RangesSkipTextBooleansAndBlanksTypedArgumentsDoNot) {
  const TestGrid g = Mixed();
  // Ranges take only A1, A6 and A7 as numbers, so SUM is 40, COUNT 3, AVERAGE 40/3 and PRODUCT
  // 10*20*10 = 2000. Typed arguments convert "5" and TRUE, so SUM gets 46 and COUNT 5, while "x"
  // cannot be a number for SUM and COUNT simply leaves it out. Only six cells of column A are
  // written, hence 1048576 - 6 blanks. COUNTIF with "=" over C1:C5 leaves out C1's empty text and
  // counts the four blank cells.
  ExpectCases(g, {
                     {"=SUM(A1:A7)", 40},
                     {"=SUM(A1:A7,\"5\",TRUE)", 46},
                     {"=SUM(A1:A7,\"x\")", Err(ErrorCode::Value)},
                     {"=SUM(A2)", 0},                    // a one-cell reference is a range
                     {"=SUM(1,)", 1},
                     {"=AVERAGE(A1:A7)", 40.0 / 3},
                     {"=AVERAGE(A2:A5)", Err(ErrorCode::Div0)},
                     {"=AVERAGE(1,TRUE)", 1},
                     {"=MIN(A1:A7)", 10},
                     {"=MAX(A1:A7)", 20},
                     {"=MAX(A2:A5)", 0},                 // nothing to compare gives 0
                     {"=MIN(A1:A7,-1)", -1},
                     {"=PRODUCT(A1:A7)", 2000},
                     {"=PRODUCT(A4:A5)", 0},
                     {"=COUNT(A1:A7)", 3},
                     {"=COUNT(A1:A7,\"5\",TRUE,\"x\")", 5},
                     {"=COUNT(B1:B3)", 2},               // errors are not counted, not passed on
                     {"=COUNT(1,,2)", 3},                // an empty argument counts
                     {"=COUNT(,)", 2},
                     {"=COUNTA(A1:A7)", 6},
                     {"=COUNTA(B1:B3,C1)", 4},           // errors and empty texts count
                     {"=COUNTBLANK(A1:A7)", 1},
                     {"=COUNTBLANK(C1:C3)", 3},          // empty text counts as blank
                     {"=COUNTIF(C1:C2,\"\")", 2},          // "" matches an empty text too
                     {"=COUNTIF(C1:C2,\"=\")", 1},         // "=" only truly blank cells
                     {"=COUNTIF(C1:C5,\"=\")", 4},
                     {"=COUNTBLANK(A:A)", 1048576 - 6},
                     {"=INT(AVERAGE(A1:A7))", 13},       // the worksheet index's summary row
                     {"=INT(AVERAGE(A4:A5))", Err(ErrorCode::Div0)},
                 });
}

TEST(Statistical, ErrorsInsideAggregatesPassThrough) {
  // SUMIF with "<>0" keeps B2's row and so sums its error; with ">0" the error row fails the test
  // and only 1 + 3 = 4 is summed.
  const TestGrid g = Mixed();
  for (const char* f : {"=SUM(B1:B3)", "=AVERAGE(B1:B3)", "=MIN(B1:B3)", "=MAX(B1:B3)", "=MEDIAN(B1:B3)",
                        "=MODE(B1:B3)", "=STDEV(B1:B3)", "=VAR(B1:B3)", "=PRODUCT(B1:B3)", "=SUMIF(B1:B3,\"<>0\")"})
    EXPECT_TRUE(SameValue(Calc(g, f), Err(ErrorCode::Div0))) << f;
  // An error in the criteria range only matters where the test picks its row.
  EXPECT_TRUE(SameValue(Calc(g, "=SUMIF(B1:B3,\">0\")"), 4));
}

TEST(Statistical, SpreadAndCentre) {
  TestGrid g;
  const double xs[] = {2, 4, 4, 4, 5, 5, 7, 9};
  // A1:A8 holds eight values with mean 5 and squared deviations summing to 32, so VARP is 32/8 =
  // 4, STDEVP 2 and VAR 32/7. Sorted, the middle pair 4 and 5 gives the median 4.5, and the first
  // seven have 4 in the middle.
  for (int i = 0; i < 8; ++i) g.Put(0, i + 1, 1, Variant(xs[i]));
  // An empty range gives #NUM! for MEDIAN and #N/A for MODE. The three large values differ from
  // their mean by -1, 0 and 1, so STDEV is sqrt(2/2) = 1.
  ExpectCases(g, {
                     {"=MEDIAN(A1:A8)", 4.5},
                     {"=MEDIAN(A1:A7)", 4},
                     {"=MEDIAN(A20:A30)", Err(ErrorCode::Num)},
                     {"=MODE(A1:A8)", 4},
                     {"=MODE(1,2,3)", Err(ErrorCode::NA)},  // no value repeats
                     {"=MODE(3,1,1,3)", 3},                 // a tie goes to the first seen
                     {"=MODE(A20:A30)", Err(ErrorCode::NA)},
                     {"=STDEVP(A1:A8)", 2},
                     {"=VARP(A1:A8)", 4},
                     {"=VAR(A1:A8)", 32.0 / 7},
                     {"=STDEV(A1:A8)", std::sqrt(32.0 / 7)},
                     {"=STDEV(5)", Err(ErrorCode::Div0)},
                     {"=VAR(5)", Err(ErrorCode::Div0)},
                     {"=VARP(5)", 0},
                     {"=STDEV(1000000001,1000000002,1000000003)", 1},  // no loss to cancellation
                 });
}

TEST(Statistical, ConditionalAggregates) {
  TestGrid g;
  const char* names[] = {"Apple", "apricot", "Banana", "apple", "", "5", "cherry"};
  const double amounts[] = {10, 20, 30, 40, 50, 60, 70};
  for (int i = 0; i < 7; ++i) {
    // The empty name is left unwritten, so A5 is a blank cell rather than an empty text; column B
    // pairs A1 with 10 through A7 with 70.
    if (names[i][0]) g.Put(0, i + 1, 1, Variant(names[i]));
    g.Put(0, i + 1, 2, Variant(amounts[i]));
  }
  g.Put("C1", 5);
  g.Put("C2", 15);
  g.Put("C3", Err(ErrorCode::NA));
  // "apple" matches A1 and A4, so SUMIF gives 10 + 40 = 50, and ">30" takes 40 through 70 for 220.
  // With "a*", the single cell B1 stretches to B1:B7 and picks up Apple, apricot and apple for 10
  // + 20 + 40 = 70. C1:C3 sums 5 + 15 = 20 because its #N/A fails ">1", and ">b" counts Banana and
  // cherry.
  ExpectCases(g, {
                     {"=COUNTIF(A1:A7,\"apple\")", 2},          // letter case ignored
                     {"=COUNTIF(A1:A7,\"ap*\")", 3},
                     {"=COUNTIF(A1:A7,\"?pple\")", 2},
                     {"=COUNTIF(A1:A7,\"<>apple\")", 5},
                     {"=COUNTIF(A1:A7,\"\")", 1},
                     {"=COUNTIF(A1:A10,\"\")", 4},              // blanks past the used cells count
                     {"=COUNTIF(A1:A7,\"<>\")", 6},
                     {"=COUNTIF(A1:A7,5)", 1},                  // the number matches the text "5"
                     {"=COUNTIF(B1:B7,\">=40\")", 4},
                     {"=COUNTIF(B1:B7,\"<>50\")", 6},
                     {"=COUNTIF(B1:B7,C1*4)", 1},
                     {"=COUNTIF(C1:C3,\"#N/A\")", 1},
                     {"=COUNTIF(A1:A7,\">b\")", 2},
                     {"=SUMIF(A1:A7,\"apple\",B1:B7)", 50},
                     {"=SUMIF(B1:B7,\">30\")", 220},
                     {"=SUMIF(A1:A7,\"a*\",B1)", 70},           // a one-cell sum range stretches
                     {"=SUMIF(A1:A7,\"zzz\",B1:B7)", 0},
                     {"=SUMIF(C1:C3,\">1\",C1:C3)", 20},
                     {"=AVERAGEIF(A1:A7,\"apple\",B1:B7)", 25},
                     {"=AVERAGEIF(A1:A7,\"zzz\",B1:B7)", Err(ErrorCode::Div0)},
                     {"=AVERAGEIF(B1:B7,\"<=20\")", 15},
                 });
}

TEST(Statistical, OrderStatistics) {
  // The function reference's examples.
  TestGrid g;
  // A holds 7, 3.5, 3.5, 1, 2. Counted from the top, 3.5 ranks 2; counted from the bottom, its tie
  // sits at places 3 and 4, so RANK gives 3 and RANK.AVG 3.5. The value 6 is absent, hence #N/A.
  const double ranks[] = {7, 3.5, 3.5, 1, 2};
  for (int i = 0; i < 5; ++i) g.Put(0, i + 1, 1, Variant(ranks[i]));
  // Sorted from the top, the temperatures read 101, 97, 95, 94, so 94 ranks 4.
  const double temps[] = {89, 88, 92, 101, 94, 97, 95};
  for (int i = 0; i < 7; ++i) g.Put(0, i + 1, 2, Variant(temps[i]));
  // C sums to 28 over four numbers, so AVERAGE is 7, while AVERAGEA counts the text as a fifth
  // value, 28/5 = 5.6. SUMSQ is 100 + 49 + 81 + 4 = 234.
  g.Put("C1", 10);
  g.Put("C2", 7);
  g.Put("C3", 9);
  g.Put("C4", 2);
  g.Put("C5", "Not available");
  // In D, MAX passes over TRUE and FALSE in the range and leaves 0.2, but MAXA and MINA read them
  // as 1 and 0.
  g.Put("D1", 0.2);
  g.Put("D2", true);
  g.Put("D3", false);
  // PERCENTILE at 0.3 on the sorted values 1, 2, 3, 4 sits 0.9 past the first, giving 1.9.
  // PERCENTILE.EXC at 0.25 on nine values sits at place 2.5, halfway from 2 to 3, while 0.01 falls
  // before place 1, hence #NUM!. QUARTILE 1 of eight values sits 1.75 past the first, giving 2 +
  // 0.75 * 2 = 3.5.
  ExpectCases(g, {
                     {"=LARGE({3,5,3,5,4;4,2,4,6,7},3)", 5},
                     {"=LARGE({3,5,3,5,4;4,2,4,6,7},7)", 4},
                     {"=SMALL({3,4,5,2,3,4,6,4,7},4)", 4},
                     {"=SMALL({1,4,8,3,7,12,54,8,23},2)", 3},
                     {"=SMALL({1,2},3)", Err(ErrorCode::Num)},
                     {"=LARGE(C1:C5,1)", 10},                     // text in a range is passed over
                     {"=RANK(A3,A1:A5,1)", 3},
                     {"=RANK(A1,A1:A5)", 1},
                     {"=RANK.EQ(3.5,A1:A5)", 2},
                     {"=RANK.AVG(3.5,A1:A5,1)", 3.5},
                     {"=RANK.AVG(94,B1:B7)", 4},
                     {"=RANK(6,A1:A5)", Err(ErrorCode::NA)},
                     {"=PERCENTILE({1,3,2,4},0.3)", 1.9},
                     {"=PERCENTILE.INC({1,3,2,4},1)", 4},
                     {"=PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.25)", 2.5},
                     {"=PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.01)", Err(ErrorCode::Num)},
                     {"=PERCENTILE.INC({1,2},1.5)", Err(ErrorCode::Num)},
                     {"=QUARTILE({1,2,4,7,8,9,10,12},1)", 3.5},
                     {"=QUARTILE.INC({1,2,4,7,8,9,10,12},4)", 12},
                     {"=QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},1)", 15},
                     {"=QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},3)", 43},
                     {"=QUARTILE.EXC({1,2},0)", Err(ErrorCode::Num)},
                     {"=AVERAGEA(C1:C5)", 5.6},                    // text counts as 0
                     {"=AVERAGE(C1:C5)", 7},
                     {"=MAXA(D1:D3)", 1},                         // TRUE counts as 1
                     {"=MINA(D1:D3)", 0},
                     {"=MAX(D1:D3)", 0.2},
                     {"=SUMSQ(3,4)", 25},
                     {"=SUMSQ(C1:C5)", 234},
                     {"=MODE.SNGL({5.6,4,4,3,2,4})", 4},
                 });
}

TEST(Statistical, SpreadRegressionAndTheNormalDistribution) {
  TestGrid g;
  // NORM.DIST(42,40,1.5) is the standard case at z = 2/1.5 ≈ 1.3333, so it matches NORM.S.DIST
  // near that z, and NORM.INV maps the probability back to 42. A spread of 0 or a probability of 1
  // gives #NUM!, and SLOPE over the constant x values {3,3} divides by zero.
  ExpectCases(g, {
                     {"=ROUND(STDEV.S({1345,1301,1368,1322,1310,1370,1318,1350,1303,1299}),8)", 27.46391572},
                     {"=ROUND(STDEV.P({1345,1301,1368,1322,1310,1370,1318,1350,1303,1299}),8)", 26.05455814},
                     {"=ROUND(VAR.S({1345,1301,1368,1322,1310,1370,1318,1350,1303,1299}),7)", 754.2666667},
                     {"=VAR.P({1345,1301,1368,1322,1310,1370,1318,1350,1303,1299})", 678.84},
                     {"=ROUND(CORREL({3,2,4,5,6},{9,7,12,15,17}),9)", 0.997054486},
                     {"=ROUND(PEARSON({9,7,5,3,1},{10,6,1,5,3}),9)", 0.699378606},
                     {"=ROUND(SLOPE({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),9)", 0.305555556},
                     {"=ROUND(INTERCEPT({2,3,9,1,8},{6,5,11,7,5}),7)", 0.0483871},
                     {"=ROUND(FORECAST(30,{6,7,9,15,21},{20,28,31,38,40}),6)", 10.607253},
                     {"=ROUND(FORECAST.LINEAR(30,{6,7,9,15,21},{20,28,31,38,40}),6)", 10.607253},
                     {"=ROUND(RSQ({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),8)", 0.05795019},
                     {"=CORREL({1,2},{1,2,3})", Err(ErrorCode::NA)},
                     {"=SLOPE({1,2},{3,3})", Err(ErrorCode::Div0)},
                     {"=ROUND(NORM.DIST(42,40,1.5,TRUE),7)", 0.9087888},
                     {"=ROUND(NORM.DIST(42,40,1.5,FALSE),7)", 0.10934},
                     {"=ROUND(NORM.S.DIST(1.333333,TRUE),7)", 0.9087887},
                     {"=ROUND(NORMSDIST(1.333333),7)", 0.9087887},
                     {"=ROUND(NORM.S.INV(0.908789),6)", 1.333335},
                     {"=ROUND(NORM.INV(0.908789,40,1.5),4)", 42},
                     {"=NORM.S.INV(0.5)", 0},
                     {"=ROUND(NORM.S.INV(0.001),6)", -3.090232},
                     {"=NORM.S.INV(1)", Err(ErrorCode::Num)},
                     {"=NORM.DIST(1,0,0,TRUE)", Err(ErrorCode::Num)},
                 });
}

}  // namespace
}  // namespace tf::formula::test
