// Date functions on the 1900 date system, including its day 60 (1900-02-29) and the year
// rules of DATE.

#include "TestGrid.h"

#include "base/DateSerial.h"

namespace tf::formula::test {
namespace {

TEST(DateFunctions, SerialsAndParts) {
  TestGrid g;
  g.Put("A1", Variant::Date(45306.5));  // 2024-01-15 12:00 as a date cell
  g.Put("A2", "2024-02-29");
  ExpectCases(g, {
                     {"=DATE(2024,1,15)", 45306},
                     {"=DATE(1900,1,1)", 1},
                     {"=DATE(1900,2,28)", 59},
                     {"=DATE(1900,2,29)", 60},             // the day that never was
                     {"=DATE(1900,3,1)", 61},
                     {"=DATE(1900,1,0)", 0},
                     {"=DATE(24,1,1)", DateSerial(1924, 1, 1)},  // years below 1900 add 1900
                     {"=DATE(2024,14,1)", DateSerial(2025, 2, 1)},
                     {"=DATE(2024,1,0)", DateSerial(2023, 12, 31)},
                     {"=DATE(2024,0,1)", DateSerial(2023, 12, 1)},
                     {"=DATE(2024,3,-1)", DateSerial(2024, 2, 28)},
                     {"=DATE(10000,1,1)", Err(ErrorCode::Num)},
                     {"=DATE(-1,1,1)", Err(ErrorCode::Num)},
                     {"=DATE(1900,1,-1)", Err(ErrorCode::Num)},
                     {"=YEAR(A1)&\"-\"&MONTH(A1)&\"-\"&DAY(A1)", "2024-1-15"},
                     {"=YEAR(60)&\"-\"&MONTH(60)&\"-\"&DAY(60)", "1900-2-29"},
                     {"=DAY(0)", 0},
                     {"=MONTH(0)", 1},
                     {"=YEAR(0)", 1900},
                     {"=MONTH(A2)", 2},                    // date text is read as a date
                     {"=YEAR(-1)", Err(ErrorCode::Num)},
                     {"=YEAR(\"soon\")", Err(ErrorCode::Value)},
                     {"=DATEVALUE(\"2024-01-15\")", 45306},
                     {"=DATEVALUE(\"Jan 15, 2024\")", 45306},
                     {"=DATEVALUE(45306)", Err(ErrorCode::Value)},
                     {"=DATEVALUE(\"nope\")", Err(ErrorCode::Value)},
                     {"=HOUR(A1)&\":\"&MINUTE(0.75+1/1440)&\":\"&SECOND(1/86400*7)", "12:1:7"},
                     {"=TIME(18,30,0)", 0.7708333333333334},
                 });
}

TEST(DateFunctions, WeekdaysAndMonthArithmetic) {
  TestGrid g;
  ExpectCases(g, {
                     {"=WEEKDAY(45306)", 2},                // 2024-01-15 is a Monday
                     {"=WEEKDAY(45306,2)", 1},
                     {"=WEEKDAY(45306,3)", 0},
                     {"=WEEKDAY(45306,11)", 1},
                     {"=WEEKDAY(45306,16)", 3},             // weeks starting on Saturday
                     {"=WEEKDAY(45312,17)", 1},             // a Sunday
                     {"=WEEKDAY(1)", 1},                    // 1900-01-01 counts as a Sunday
                     {"=WEEKDAY(45306,4)", Err(ErrorCode::Num)},
                     {"=EDATE(DATE(2024,1,31),1)", DateSerial(2024, 2, 29)},  // clamped to the month
                     {"=EDATE(DATE(2023,1,31),1)", DateSerial(2023, 2, 28)},
                     {"=EDATE(DATE(2024,3,15),-3)", DateSerial(2023, 12, 15)},
                     {"=EOMONTH(DATE(2024,1,15),1)", DateSerial(2024, 2, 29)},
                     {"=EOMONTH(DATE(2024,1,15),-1)", DateSerial(2023, 12, 31)},
                     {"=EOMONTH(DATE(1900,1,15),-1)", Err(ErrorCode::Num)},
                     {"=DAYS(DATE(2024,3,1),DATE(2024,2,1))", 29},
                     {"=DAYS(\"2024-03-01\",\"2024-02-01\")", 29},
                     {"=DAYS(10.9,2.1)", 8},
                 });
}

TEST(DateFunctions, WorkbooksOfThe1904System) {
  class Grid1904 : public TestGrid {
   public:
    bool Date1904() const override { return true; }
  } g;
  ExpectCases(g, {
                     {"=DATE(1904,1,1)", 0},
                     {"=DATE(2024,1,15)", 45306 - 1462},
                     {"=DATE(1903,12,31)", Err(ErrorCode::Num)},
                     {"=YEAR(0)&\"-\"&MONTH(0)&\"-\"&DAY(0)", "1904-1-1"},
                     {"=WEEKDAY(0)", 6},                          // 1904-01-01 was a Friday
                     {"=EOMONTH(DATE(2024,1,15),1)", DateSerial(2024, 2, 29) - 1462},
                     {"=DATEVALUE(\"2024-01-15\")", 45306 - 1462},
                     {"=TEXT(43844,\"yyyy-mm-dd\")", "2024-01-15"},
                     {"=TEXT(43844,\"0.0\")", "43844.0"},
                     {"=TODAY()-(DATE(YEAR(TODAY()),MONTH(TODAY()),DAY(TODAY())))", 0},
                     // Text dates count in the workbook's own system too.
                     {"=\"2024-01-15\"+1", 45306 - 1462 + 1},
                     {"=VALUE(\"2024-01-15\")", 45306 - 1462},
                     {"=YEAR(\"2024-01-15\")&\"-\"&MONTH(\"2024-01-15\")&\"-\"&DAY(\"2024-01-15\")", "2024-1-15"},
                     {"=TEXT(\"2024-01-15\",\"yyyy-mm-dd\")", "2024-01-15"},
                     {"=DATEVALUE(\"1903-12-31\")", Err(ErrorCode::Value)},
                     {"=\"1903-12-31\"+0", Err(ErrorCode::Value)},
                     {"=DAYS(\"2024-01-15\",\"2024-01-01\")", 14},
                 });
  g.Put("A1", 45306 - 1462);  // 2024-01-15 as this workbook stores it
  g.Put("A2", 45306 - 1462 + 40);
  ExpectCases(g, {
                     {"=COUNTIF(A1:A2,\">=2024-01-01\")", 2},
                     {"=COUNTIF(A1:A2,\"2024-01-15\")", 1},
                     {"=SUMIFS(A1:A2,A1:A2,\"<2024-02-01\")", 45306 - 1462},
                 });
}

TEST(DateFunctions, EarlySerialsAndTextBefore1900) {
  TestGrid g;
  ExpectCases(g, {
                     {"=EOMONTH(45,0)", 60},                      // February 1900 has its 29th here
                     {"=EOMONTH(0,0)", 31},
                     {"=EOMONTH(59.9,1)", 91},
                     {"=EDATE(31,1)", 60},
                     {"=EOMONTH(DATE(2024,1,15)+0.7,1.9)", DateSerial(2024, 2, 29)},  // both truncated
                     {"=DAYS(60,59)", 1},
                     {"=DAYS(61,59)", 2},
                     {"=DAYS(0.5,0)", 0},
                     {"=DAYS(-1,0)", Err(ErrorCode::Num)},
                     {"=DATEVALUE(\"1899-12-31\")", Err(ErrorCode::Value)},  // before the first day
                     {"=DATEVALUE(\"1/1/1899\")", Err(ErrorCode::Value)},
                     {"=\"12/31/1899\"+1", Err(ErrorCode::Value)},
                     {"=DATEVALUE(\"1900-01-01\")", 1},
                 });
}

TEST(DateFunctions, WorkingDaysAndDayCounts) {
  // The function reference's examples.
  TestGrid g;
  g.Put("A1", DateSerial(2012, 10, 1));
  g.Put("A2", DateSerial(2013, 3, 1));
  g.Put("A3", DateSerial(2012, 11, 22));
  g.Put("A4", DateSerial(2012, 12, 4));
  g.Put("A5", DateSerial(2013, 1, 21));
  g.Put("B1", DateSerial(2008, 10, 1));
  g.Put("B2", DateSerial(2008, 11, 26));
  g.Put("B3", DateSerial(2008, 12, 4));
  g.Put("B4", DateSerial(2009, 1, 21));
  ExpectCases(g, {
                     {"=NETWORKDAYS(A1,A2)", 110},
                     {"=NETWORKDAYS(A1,A2,A3)", 109},
                     {"=NETWORKDAYS(A1,A2,A3:A5)", 107},
                     {"=NETWORKDAYS(A2,A1)", -110},
                     {"=NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,1,31))", 22},
                     // The reference shows -21 here, one day fewer than the same span forwards;
                     // NETWORKDAYS gives -22, and so does this.
                     {"=NETWORKDAYS.INTL(DATE(2006,1,31),DATE(2006,1,1))", -22},
                     {"=NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,2,1),7,{\"2006/1/2\",\"2006/1/16\"})", 22},
                     {"=NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,2,1),\"0010001\",{\"2006/1/2\",\"2006/1/16\"})", 20},
                     {"=NETWORKDAYS.INTL(A1,A2,\"1111111\")", Err(ErrorCode::Value)},
                     {"=NETWORKDAYS.INTL(A1,A2,8)", Err(ErrorCode::Num)},
                     {"=WORKDAY(B1,151)", DateSerial(2009, 4, 30)},
                     {"=WORKDAY(B1,151,B2:B4)", DateSerial(2009, 5, 5)},
                     {"=WORKDAY(DATE(2024,1,15),-1)", DateSerial(2024, 1, 12)},   // back over a weekend
                     {"=WORKDAY(DATE(2024,1,13),0)", DateSerial(2024, 1, 13)},
                     {"=WORKDAY.INTL(DATE(2012,1,1),30,0)", Err(ErrorCode::Num)},
                     {"=WORKDAY.INTL(DATE(2012,1,1),90,11)", 41013},
                     {"=TEXT(WORKDAY.INTL(DATE(2012,1,1),30,17),\"m/dd/yyyy\")", "2/05/2012"},
                     {"=DATEDIF(\"2001-01-01\",\"2003-01-01\",\"Y\")", 2},
                     {"=DATEDIF(\"2001-06-01\",\"2002-08-15\",\"D\")", 440},
                     {"=DATEDIF(\"2001-06-01\",\"2002-08-15\",\"YD\")", 75},
                     {"=DATEDIF(\"2001-06-01\",\"2002-08-15\",\"MD\")", 14},
                     {"=DATEDIF(\"2001-06-01\",\"2002-08-15\",\"m\")", 14},
                     {"=DATEDIF(\"2001-06-01\",\"2002-08-15\",\"YM\")", 2},
                     {"=DATEDIF(\"2003-01-01\",\"2001-01-01\",\"Y\")", Err(ErrorCode::Num)},
                     {"=DATEDIF(\"2001-01-01\",\"2003-01-01\",\"W\")", Err(ErrorCode::Num)},
                     {"=ROUND(YEARFRAC(DATE(2012,1,1),DATE(2012,7,30)),8)", 0.58055556},
                     {"=ROUND(YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),1),8)", 0.57650273},
                     {"=ROUND(YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),3),8)", 0.57808219},
                     {"=YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),5)", Err(ErrorCode::Num)},
                     {"=WEEKNUM(DATE(2012,3,9))", 10},
                     {"=WEEKNUM(DATE(2012,3,9),2)", 11},
                     {"=WEEKNUM(DATE(2012,3,9),21)", 10},
                     {"=ISOWEEKNUM(DATE(2012,3,9))", 10},
                     {"=ISOWEEKNUM(DATE(2021,1,1))", 53},
                     {"=WEEKNUM(DATE(2012,3,9),9)", Err(ErrorCode::Num)},
                     {"=DAYS360(DATE(2011,1,1),DATE(2011,12,31))", 360},
                     {"=DAYS360(DATE(2011,1,30),DATE(2011,12,31))", 330},
                     {"=DAYS360(DATE(2011,1,30),DATE(2011,12,31),TRUE)", 330},
                     {"=DAYS360(DATE(2011,2,28),DATE(2011,3,31))", 30},
                     {"=TIMEVALUE(\"2:24 AM\")", 0.1},
                     {"=ROUND(TIMEVALUE(\"2024-01-15 6:35 AM\"),8)", 0.27430556},
                     {"=TIMEVALUE(\"12\")", Err(ErrorCode::Value)},
                     {"=TIMEVALUE(0.5)", Err(ErrorCode::Value)},
                 });
}

TEST(DateFunctions, TodayAndNowFollowTheLocalClock) {
  TestGrid g;
  const double before = TodaySerial();
  const Variant today = Calc(g, "=TODAY()");
  const Variant now = Calc(g, "=NOW()");
  ASSERT_TRUE(today.IsDouble());
  ASSERT_TRUE(now.IsDouble());
  EXPECT_GE(today.Number(), before);
  EXPECT_LE(today.Number(), TodaySerial());
  EXPECT_EQ(today.Number(), std::floor(today.Number()));
  EXPECT_GE(now.Number(), today.Number());
  EXPECT_LT(now.Number(), today.Number() + 2);
}

}  // namespace
}  // namespace tf::formula::test
