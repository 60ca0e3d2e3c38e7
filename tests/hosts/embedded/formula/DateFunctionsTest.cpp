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
