// Math functions, with rounding as spreadsheets round (half away from zero, on the decimal
// value shown) and the domain errors.

#include "TestGrid.h"

#include <set>

#include "base/RandomGenerator.h"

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
                     {"=MOD(1E15,7)", 6},             // the quotient past 15 digits loses nothing
                     {"=MOD(-1E15,7)", 1},
                     {"=MOD(2^53,10)", 2},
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

TEST(MathFunctions, MultiplesAndWholeNumbers) {
  // The function reference's own examples.
  TestGrid g;
  ExpectCases(g, {
                     {"=CEILING(2.5,1)", 3},
                     {"=CEILING(-2.5,-2)", -4},
                     {"=CEILING(-2.5,2)", -2},
                     {"=CEILING(1.5,0.1)", 1.5},
                     {"=CEILING(0.234,0.01)", 0.24},
                     {"=CEILING(2.5,-2)", Err(ErrorCode::Num)},
                     {"=FLOOR(3.7,2)", 2},
                     {"=FLOOR(-2.5,-2)", -2},
                     {"=FLOOR(-2.5,2)", -4},
                     {"=FLOOR(2.5,-2)", Err(ErrorCode::Num)},
                     {"=FLOOR(1.58,0.1)", 1.5},
                     {"=FLOOR(0.234,0.01)", 0.23},
                     {"=FLOOR(2,0)", Err(ErrorCode::Div0)},
                     {"=CEILING.MATH(24.3,5)", 25},
                     {"=CEILING.MATH(6.7)", 7},
                     {"=CEILING.MATH(-8.1,2)", -8},
                     {"=CEILING.MATH(-5.5,2,-1)", -6},
                     {"=FLOOR.MATH(24.3,5)", 20},
                     {"=FLOOR.MATH(6.7)", 6},
                     {"=FLOOR.MATH(-8.1,2)", -10},
                     {"=FLOOR.MATH(-5.5,2,-1)", -4},
                     {"=CEILING.PRECISE(4.3)", 5},
                     {"=CEILING.PRECISE(-4.3)", -4},
                     {"=CEILING.PRECISE(4.3,-2)", 6},
                     {"=ISO.CEILING(-4.3,-2)", -4},
                     {"=FLOOR.PRECISE(-3.2,-1)", -4},
                     {"=FLOOR.PRECISE(3.2,-1)", 3},
                     {"=MROUND(10,3)", 9},
                     {"=MROUND(-10,-3)", -9},
                     {"=MROUND(1.3,0.2)", 1.4},
                     {"=MROUND(5,-2)", Err(ErrorCode::Num)},
                     {"=QUOTIENT(5,2)", 2},
                     {"=QUOTIENT(4.5,3.1)", 1},
                     {"=QUOTIENT(-10,3)", -3},
                     {"=QUOTIENT(1,0)", Err(ErrorCode::Div0)},
                     {"=EVEN(1.5)", 2},
                     {"=EVEN(3)", 4},
                     {"=EVEN(2)", 2},
                     {"=EVEN(-1)", -2},
                     {"=ODD(1.5)", 3},
                     {"=ODD(2)", 3},
                     {"=ODD(-1)", -1},
                     {"=ODD(-2)", -3},
                     {"=ODD(0)", 1},
                     {"=GCD(24,36)", 12},
                     {"=GCD(5,0)", 5},
                     {"=GCD(5,-1)", Err(ErrorCode::Num)},
                     {"=LCM(24,36)", 72},
                     {"=LCM({5,2})", 10},
                     {"=FACT(5)", 120},
                     {"=FACT(1.9)", 1},
                     {"=FACT(-1)", Err(ErrorCode::Num)},
                     {"=COMBIN(8,2)", 28},
                     {"=COMBIN(2,3)", Err(ErrorCode::Num)},
                 });
}

TEST(MathFunctions, Trigonometry) {
  TestGrid g;
  const double pi = 3.14159265358979323846;
  ExpectCases(g, {
                     {"=SIN(30*PI()/180)", std::sin(30 * pi / 180)},
                     {"=COS(1.047)", std::cos(1.047)},
                     {"=TAN(0.785)", std::tan(0.785)},
                     {"=ASIN(-0.5)", std::asin(-0.5)},
                     {"=ACOS(-0.5)", std::acos(-0.5)},
                     {"=ASIN(2)", Err(ErrorCode::Num)},
                     {"=ATAN(1)", std::atan(1.0)},
                     {"=ATAN2(-1,-1)", std::atan2(-1.0, -1.0)},  // x first
                     {"=ATAN2(1,0)", 0},
                     {"=ATAN2(0,0)", Err(ErrorCode::Div0)},
                     {"=DEGREES(PI())", 180},
                     {"=RADIANS(270)", 270 * pi / 180},
                 });
}

TEST(MathFunctions, RandomNumbersComeFromTheRepeatableGenerator) {
  TestGrid g;
  RandomGenerator::Shared().Seed(42);
  const Variant first = Calc(g, "=RAND()");
  const Variant between = Calc(g, "=RANDBETWEEN(1,6)");
  RandomGenerator::Shared().Seed(42);
  EXPECT_TRUE(SameValue(Calc(g, "=RAND()"), first));
  EXPECT_TRUE(SameValue(Calc(g, "=RANDBETWEEN(1,6)"), between));
  ASSERT_TRUE(first.IsNumber());
  EXPECT_GE(first.Number(), 0.0);
  EXPECT_LT(first.Number(), 1.0);
  std::set<double> seen;
  for (int i = 0; i < 300; ++i) {
    const Variant v = Calc(g, "=RANDBETWEEN(-2.5,3.5)");  // from -2 to 3
    ASSERT_TRUE(v.IsNumber());
    seen.insert(v.Number());
  }
  EXPECT_EQ(seen, (std::set<double>{-2, -1, 0, 1, 2, 3}));
  ExpectCases(g, {
                     {"=RANDBETWEEN(5,5)", 5},
                     {"=RANDBETWEEN(6,5)", Err(ErrorCode::Num)},
                     {"=RANDBETWEEN(5.2,5.8)", Err(ErrorCode::Num)},
                 });
}

}  // namespace
}  // namespace tf::formula::test
