// Math functions, with rounding as spreadsheets round (half away from zero, on the decimal
// value shown) and the domain errors.

#include "TestGrid.h"

namespace tf::formula::test {
namespace {

TEST(MathFunctions, Rounding) {
  TestGrid g;
  ExpectCases(g, {
                     {"=ROUND(2.5,0)", 3},
                     {"=ROUND(-2.5,0)", -3},          // away from zero, not to even
                     {"=ROUND(0.5,0)", 1},
                     {"=ROUND(2.675,2)", 2.68},       // the decimal 2.675, not 2.67499999...
                     {"=ROUND(1.005,2)", 1.01},
                     {"=ROUND(1234.567,-2)", 1200},
                     {"=ROUND(1250,-2)", 1300},
                     {"=ROUND(3.14159,3.9)", 3.142},  // digits are truncated
                     {"=ROUNDUP(3.2,0)", 4},
                     {"=ROUNDUP(-3.2,0)", -4},
                     {"=ROUNDUP(3.14159,3)", 3.142},
                     {"=ROUNDUP(0.1*3,1)", 0.3},      // 0.30000000000000004 is 0.3 to the user
                     {"=ROUNDUP(1234,-2)", 1300},
                     {"=ROUNDDOWN(3.9,0)", 3},
                     {"=ROUNDDOWN(-3.9,0)", -3},
                     {"=ROUNDDOWN(2.3*100,0)", 230},
                     {"=TRUNC(-8.9)", -8},
                     {"=TRUNC(8.987,2)", 8.98},
                     {"=INT(-8.9)", -9},
                     {"=INT(8.9)", 8},
                 });
}

TEST(MathFunctions, ArithmeticAndDomains) {
  TestGrid g;
  ExpectCases(g, {
                     {"=ABS(-3)", 3},
                     {"=MOD(10,3)", 1},
                     {"=MOD(-3,2)", 1},               // the sign of the divisor
                     {"=MOD(3,-2)", -1},
                     {"=MOD(0.3,0.1)", 0},
                     {"=MOD(5,0)", Err(ErrorCode::Div0)},
                     {"=SQRT(16)", 4},
                     {"=SQRT(-1)", Err(ErrorCode::Num)},
                     {"=POWER(2,10)", 1024},
                     {"=POWER(0,0)", Err(ErrorCode::Num)},
                     {"=EXP(1)", std::exp(1.0)},
                     {"=EXP(1000)", Err(ErrorCode::Num)},
                     {"=LN(EXP(2))", 2},
                     {"=LN(0)", Err(ErrorCode::Num)},
                     {"=LOG10(1000)", 3},
                     {"=LOG10(-1)", Err(ErrorCode::Num)},
                     {"=LOG(8,2)", 3},
                     {"=LOG(8,1)", Err(ErrorCode::Div0)},
                     {"=SIGN(-0.5)", -1},
                     {"=SIGN(0)", 0},
                     {"=ABS(\"-2\")", 2},
                     {"=ABS(\"x\")", Err(ErrorCode::Value)},
                     {"=PI()", 3.14159265358979},
                 });
}

}  // namespace
}  // namespace tf::formula::test
