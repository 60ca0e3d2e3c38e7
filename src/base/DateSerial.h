#pragma once
// Dates as serial numbers of the 1900 date system, as spreadsheet files store them: 1 is
// 1900-01-01, 60 is the non-existent 1900-02-29 that the host keeps for compatibility, 61 is
// 1900-03-01. The fraction is the time of day.
//
// From 61 on, serials equal VB's own date numbers. Below 60 they are one lower than VB's and
// name the real calendar day: 1 is 1900-01-01 (a Monday), 0 is 1899-12-31 (what the host
// shows as "1/0/1900"), -1 is 1899-12-30, and so on back. The weekday of serial 60 is the
// host's (Wednesday). A negative serial's fraction is still a time after its day's midnight
// (-0.25 is 1899-12-30 18:00), so the day is floor(serial).

#include <string>

namespace tf {

struct DateParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Serial of a date; months and days out of range roll over as DATE() does (month 13 is January
// of the next year, day 0 the last day of the previous month). Time parts are added as a fraction.
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);

// Parts of a serial (seconds rounded to the nearest whole second). Serial 60 gives 1900-02-29.
DateParts SplitSerial(double serial);

int Year(double serial);
int Month(double serial);
int Day(double serial);
int Weekday(double serial);       // Sunday = 1 ... Saturday = 7
int DayOfYear(double serial);     // 1 ... 366
int WeekOfYear(double serial);    // week 1 holds January 1, weeks start on Sunday
int Quarter(double serial);       // 1 ... 4

// The general date form: "m/d/yyyy" for a whole day, "h:mm:ss AM/PM" for a time alone (a
// serial whose day is 0, as VB shows time values: 0 itself is "12:00:00 AM"),
// "m/d/yyyy h:mm:ss AM/PM" for both.
std::string GeneralDateText(double serial);

// Serial of today and of now, in local time.
double TodaySerial();
double NowSerial();

// Files in the 1904 date system count days from 1904-01-01: add this to turn them into ours.
constexpr double kDate1904Offset = 1462.0;

}  // namespace tf
