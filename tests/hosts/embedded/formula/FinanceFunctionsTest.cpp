// Time value of money, on the function reference's examples.

#include "TestGrid.h"

#include "base/DateSerial.h"

namespace tf::formula::test {
namespace {

// Each case pairs a formula with its expected result, and ROUND cuts each to the digits the
// expected value carries. A rate of 0 takes the plain paths: PMT(0,10,1000) = -1000 / 10 = -100,
// FV(0,10,-100) = 10 * 100 = 1000 and NPER(0,-100,1000) = 10. RATE over 0 periods gives #NUM!, and
// NPV(-1,1) divides by 1 + rate = 0, hence #DIV/0!.
TEST(FinanceFunctions, LoansAndInvestments) {
  TestGrid g;
  ExpectCases(g, {
                     {"=ROUND(PMT(8%/12,10,10000),2)", -1037.03},
                     {"=ROUND(PMT(6%/12,18*12,0,50000),2)", -129.08},
                     {"=PMT(0,10,1000)", -100},
                     {"=ROUND(PV(0.08/12,12*20,500,,0),2)", -59777.15},
                     {"=ROUND(FV(0.06/12,10,-200,-500,1),2)", 2581.40},
                     {"=ROUND(FV(0.12/12,12,-1000),2)", 12682.50},
                     {"=FV(0,10,-100)", 1000},
                     {"=ROUND(NPER(0.12/12,-100,-1000,10000,1),0)", 60},
                     {"=ROUND(NPER(0.12/12,-100,-1000),2)", -9.58},
                     {"=NPER(0,-100,1000)", 10},
                     {"=ROUND(RATE(4*12,-200,8000),9)", 0.007701472},
                     {"=RATE(0,-200,8000)", Err(ErrorCode::Num)},
                     {"=ROUND(NPV(0.1,-10000,3000,4200,6800),2)", 1188.44},
                     {"=ROUND(NPV(0.08,{8000,9200,10000,12000,14500})-40000,2)", 1922.06},
                     {"=NPV(-1,1)", Err(ErrorCode::Div0)},
                     {"=ROUND(IRR({-70000,12000,15000,18000,21000}),4)", -0.0212},
                     {"=ROUND(IRR({-70000,12000,15000,18000,21000,26000}),4)", 0.0866},
                     {"=ROUND(IRR({-70000,12000,15000},-10%),4)", -0.4435},
                     {"=IRR({1,2,3})", Err(ErrorCode::Num)},                 // no change of sign
                 });
}

TEST(FinanceFunctions, DatedCashFlows) {
  TestGrid g;
  const double values[] = {-10000, 2750, 4250, 3250, 2750};
  const double dates[] = {DateSerial(2008, 1, 1), DateSerial(2008, 3, 1), DateSerial(2008, 10, 30),
                          DateSerial(2009, 2, 15), DateSerial(2009, 4, 1)};
  // Put takes a sheet index, a 1-based row and a column, so the values fill A1:A5 and their dates
  // fill B1:B5 as date serials.
  for (int i = 0; i < 5; ++i) {
    g.Put(0, i + 1, 1, Variant(values[i]));
    g.Put(0, i + 1, 2, Variant(dates[i]));
  }
  g.Put("B7", DateSerial(2007, 1, 1));
  ExpectCases(g, {
                     {"=ROUND(XNPV(0.09,A1:A5,B1:B5),2)", 2086.65},
                     {"=ROUND(XIRR(A1:A5,B1:B5),8)", 0.37336253},
                     {"=XNPV(0.09,A1:A5,B1:B4)", Err(ErrorCode::Num)},       // as many dates as values
                     {"=XNPV(0.09,{-100,50},{39508,39083})", Err(ErrorCode::Num)},  // a date before the first
                 });
}

}  // namespace
}  // namespace tf::formula::test
