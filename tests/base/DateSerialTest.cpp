/*
 * Tests the 1900 date serial system. DateSerial maps a year, month and day to a day count, with
 * 1899-12-31 as 0 and the fictitious 1900-02-29 as 60; SplitSerial takes a serial back apart, and
 * TimeSerial gives a fraction of a day. Calendar fields, general date text and the clock are
 * checked on top of these.
 */
#include <gtest/gtest.h>

#include "base/DateSerial.h"

namespace tf {
namespace {

TEST(DateSerial, SerialsOfThe1900System) {
  struct Case {
    int y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, -1}, {1899, 12, 31, 0}, {1900, 1, 1, 1},       {1900, 2, 28, 59},
      {1900, 2, 29, 60},  {1900, 3, 1, 61},  {2000, 1, 1, 36526},   {2023, 3, 15, 45000},
      {2024, 1, 1, 45292}, {2024, 2, 29, 45351}, {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    // Each serial must split back into the same date, so the mapping is checked in both
    // directions.
    const DateParts p = SplitSerial(c.serial);
    EXPECT_EQ(p.year, c.y) << c.serial;
    EXPECT_EQ(p.month, c.m) << c.serial;
    EXPECT_EQ(p.day, c.d) << c.serial;
  }
}

TEST(DateSerial, OutOfRangePartsRollOver) {
  EXPECT_EQ(DateSerial(2023, 13, 1), 45292);  // month 13: January next year
  EXPECT_EQ(DateSerial(2024, 3, 0), 45351);   // day 0: last day of February
  EXPECT_EQ(DateSerial(2024, 0, 1), 45261);   // month 0: December before
  // Month -11 of 2024 is January 2023, which lies 365 days before 2024-01-01.
  EXPECT_EQ(DateSerial(2024, -11, 1), 45292 - 365 - 0);
  EXPECT_EQ(DateSerial(2024, 1, 32), 45292 + 31);
  EXPECT_DOUBLE_EQ(TimeSerial(18, 0, 0), 0.75);
  // Hours past 24 are not wrapped, so 25 hours is more than one whole day.
  EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 25.0 / 24);
}

TEST(DateSerial, TimeOfDayRoundsToTheSecond) {
  DateParts p = SplitSerial(45292 + TimeSerial(13, 5, 9));
  EXPECT_EQ(p.hour, 13);
  EXPECT_EQ(p.minute, 5);
  EXPECT_EQ(p.second, 9);
  // 45292.99999999 is under a millisecond before midnight, so rounding to the second carries it
  // into January 2 at hour 0.
  p = SplitSerial(45292.99999999);  // within half a second of midnight: the next day
  EXPECT_EQ(p.day, 2);
  EXPECT_EQ(p.hour, 0);
  // -0.25 is read as day -1 plus 0.75 of a day, giving 18:00 on 1899-12-30.
  p = SplitSerial(-0.25);  // the fraction of a negative serial is still after midnight
  EXPECT_EQ(p.year, 1899);
  EXPECT_EQ(p.day, 30);
  EXPECT_EQ(p.hour, 18);
}

TEST(DateSerial, CalendarFields) {
  struct Case {
    double serial;
    int weekday, dayOfYear, week, quarter;
  } cases[] = {
      {45292, 2, 1, 1, 1},                      // Monday 2024-01-01
      {45292 + 5, 7, 6, 1, 1},                  // Saturday 2024-01-06
      {45292 + 6, 1, 7, 2, 1},                  // Sunday 2024-01-07 starts week 2
      {45351, 5, 60, 9, 1},                     // 2024-02-29
      {DateSerial(2024, 12, 31), 3, 366, 53, 4},
      {DateSerial(2022, 1, 2), 1, 2, 2, 1},     // 2022 began on a Saturday
      {DateSerial(2023, 7, 1), 7, 182, 26, 3},
      {1, 2, 1, 1, 1},                          // 1900-01-01 really was a Monday
      {60, 4, 60, 9, 1},
      {61, 5, 60, 9, 1},                        // 1900 had no leap day: March 1 is day 60
  };
  for (const auto& c : cases) {
    // Weekday counts Sunday as 1, and weeks start on Sunday with week 1 holding January 1. The
    // real 1900-03-01 (serial 61) is day 60 of its year, as is serial 60.
    EXPECT_EQ(Weekday(c.serial), c.weekday) << c.serial;
    EXPECT_EQ(DayOfYear(c.serial), c.dayOfYear) << c.serial;
    EXPECT_EQ(WeekOfYear(c.serial), c.week) << c.serial;
    EXPECT_EQ(Quarter(c.serial), c.quarter) << c.serial;
  }
  EXPECT_EQ(Year(45351.5), 2024);
  EXPECT_EQ(Month(45351.5), 2);
  EXPECT_EQ(Day(45351.5), 29);
}

TEST(DateSerial, GeneralDateText) {
  // A whole serial drops the time, a zero day part drops the date, and otherwise both appear with
  // a 12-hour clock and seconds.
  EXPECT_EQ(GeneralDateText(45292), "1/1/2024");
  EXPECT_EQ(GeneralDateText(45292.5), "1/1/2024 12:00:00 PM");
  EXPECT_EQ(GeneralDateText(45292 + TimeSerial(13, 5, 9)), "1/1/2024 1:05:09 PM");
  EXPECT_EQ(GeneralDateText(45292 + TimeSerial(0, 0, 1)), "1/1/2024 12:00:01 AM");
  EXPECT_EQ(GeneralDateText(0.25), "6:00:00 AM");
  EXPECT_EQ(GeneralDateText(0), "12:00:00 AM");
  EXPECT_EQ(GeneralDateText(60), "2/29/1900");
  EXPECT_EQ(GeneralDateText(-1), "12/30/1899");
}

TEST(DateSerial, NowIsToday) {
  const double now = NowSerial();
  const double today = TodaySerial();
  EXPECT_GE(now, today);
  // Adding 1.0001 to today leaves room for the clock moving on between the two calls.
  EXPECT_LT(now, today + 1.0001);
  EXPECT_GT(today, DateSerial(2020, 1, 1));
}

}  // namespace
}  // namespace tf
