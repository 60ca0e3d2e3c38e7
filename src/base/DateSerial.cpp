/*
 * Converts between serials of the 1900 date system and calendar parts, general date text and the
 * current time. Each reading of a serial starts in Split, which yields a clamped whole day and
 * rounded seconds after midnight. DateOfDay and WeekdayOfDay then map that day onto VB's count
 * through VbDay and answer serial 60 themselves as the host's 1900-02-29. DateSerial goes the
 * other way: it normalises month overflow, counts days from the 1st of the month and shifts days
 * before March 1900 back onto the host's count.
 */
#include "base/DateSerial.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "base/CivilDate.h"

namespace tf {

namespace {

// Days between 1970-01-01 and 1899-12-30, the day VB counts from.
constexpr long long kVbEpochOffset = -kDaysTo18991230;

// Serials are clamped to some 2.7 million years either way so that no conversion overflows.
constexpr double kSerialLimit = 1e9;

// Day number in VB's count (0 = 1899-12-30) of a whole-day serial of the 1900 system; serial 60
// (the fictitious 1900-02-29) has none and is handled by the callers.
long long VbDay(long long serialDay) { return serialDay >= 61 ? serialDay : serialDay + 1; }

struct SplitDay {
  long long day = 0;  // whole-day serial
  // Seconds after midnight, 0 to 86399 once Split has carried a full day.
  long long seconds = 0;
};

// Non-finite serials read as 0 and others are clamped to kSerialLimit before the floor, so the
// casts to long long cannot overflow.
SplitDay Split(double serial) {
  if (!std::isfinite(serial)) serial = 0;
  if (serial > kSerialLimit) serial = kSerialLimit;
  if (serial < -kSerialLimit) serial = -kSerialLimit;
  SplitDay s;
  const double fl = std::floor(serial);
  s.day = static_cast<long long>(fl);
  // Rounds to the nearest whole second: 0.9999999 gives 86400, which the next step carries into
  // the following day.
  s.seconds = std::llround((serial - fl) * 86400.0);
  if (s.seconds >= 86400) {
    ++s.day;
    s.seconds -= 86400;
  }
  return s;
}

void DateOfDay(long long serialDay, long long& y, int& m, int& d) {
  if (serialDay == 60) {
    y = 1900;
    m = 2;
    d = 29;
    return;
  }
  // Any other day goes from VB's count to days since 1970 for CivilFromDays; serial 0, for
  // example, becomes VB day 1, 1899-12-31.
  const CivilDay c = CivilFromDays(VbDay(serialDay) - kVbEpochOffset);
  y = c.year;
  m = c.month;
  d = c.day;
}

// Only narrows the year taken from a clamped serial into an int.
int ClampInt(long long v) {
  if (v > 2000000000LL) return 2000000000;
  if (v < -2000000000LL) return -2000000000;
  return static_cast<int>(v);
}

// kBefore holds the days before each month of a common year, and a leap day is added from March
// on; m must be 1 to 12.
int DayOfYearOf(long long y, int m, int d) {
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int doy = kBefore[m - 1] + d;
  if (m > 2 && IsLeapYear(y)) ++doy;
  return doy;
}

int WeekdayOfDay(long long serialDay) {
  if (serialDay == 60) return 4;  // as the host counts its fictitious 1900-02-29
  const long long n = VbDay(serialDay);  // VB day 0, 1899-12-30, was a Saturday
  // The shift by 6 makes VB day 0 give 7 (Saturday) and serial 1, VB day 2, give 2 (Monday); the
  // correction below keeps negative days in 1 to 7.
  long long r = (n + 6) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

std::string TwoDigits(int v) {
  std::string s;
  s.push_back(static_cast<char>('0' + v / 10));
  s.push_back(static_cast<char>('0' + v % 10));
  return s;
}

}  // namespace

// m0 is the 0-based month: the year moves by its floor division by 12 and m wraps into 1 to 12, so
// month 13 of 2023 is January 2024 and month 0 is December 2022. The day is then added as an
// offset from the 1st, which rolls days over without any check.
double DateSerial(int year, int month, int day) {
  long long y = year;
  long long m0 = static_cast<long long>(month) - 1;
  y += m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  const long long m = ((m0 % 12) + 12) % 12 + 1;
  // Only an exact 1900-02-29 after month normalisation maps to the fictitious serial 60.
  if (y == 1900 && m == 2 && day == 29) return 60;
  // Bounds the year before the day count so that extreme int inputs stay manageable.
  if (y > 3000000) y = 3000000;
  if (y < -3000000) y = -3000000;
  const long long vb = DaysFromCivil(y, static_cast<int>(m), 1) + kVbEpochOffset + (static_cast<long long>(day) - 1);
  // The host counts 1900-01-01 as 1 and keeps a 1900-02-29, so days before March 1900 are one
  // lower than VB's count.
  return static_cast<double>(vb >= 61 ? vb : vb - 1);
}

// Parts are not normalised, they simply add: 25:00:00 gives about 1.0417, and negative parts give
// a negative fraction.
double TimeSerial(int hour, int minute, int second) {
  return (static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second) / 86400.0;
}

DateParts SplitSerial(double serial) {
  const SplitDay s = Split(serial);
  DateParts p;
  long long y = 0;
  DateOfDay(s.day, y, p.month, p.day);
  p.year = ClampInt(y);
  // Parts come from the rounded seconds, so 23:59:59.6 shows as 0:00:00 of the next day.
  p.hour = static_cast<int>(s.seconds / 3600);
  p.minute = static_cast<int>((s.seconds / 60) % 60);
  p.second = static_cast<int>(s.seconds % 60);
  return p;
}

int Year(double serial) { return SplitSerial(serial).year; }
int Month(double serial) { return SplitSerial(serial).month; }
int Day(double serial) { return SplitSerial(serial).day; }

int Weekday(double serial) { return WeekdayOfDay(Split(serial).day); }

int DayOfYear(double serial) {
  const SplitDay s = Split(serial);
  long long y = 0;
  int m = 1, d = 1;
  DateOfDay(s.day, y, m, d);
  // Serial 60 has no place in the month table, so it is answered directly.
  if (y == 1900 && m == 2 && d == 29) return 60;
  return DayOfYearOf(y, m, d);
}

int WeekOfYear(double serial) {
  const SplitDay s = Split(serial);
  long long y = 0;
  int m = 1, d = 1;
  DateOfDay(s.day, y, m, d);
  const int doy = (y == 1900 && m == 2 && d == 29) ? 60 : DayOfYearOf(y, m, d);
  // Weekday of January 1 of that year in the real calendar.
  const long long jan1 = DaysFromCivil(y, 1, 1) + kVbEpochOffset;
  long long r = (jan1 + 6) % 7;
  if (r < 0) r += 7;
  const int jan1Weekday = static_cast<int>(r) + 1;
  // Days of January 1's week that fall before it are counted as if in the year. With January 1 on
  // a Saturday (7), January 1 is week 1, and Sunday, January 2, gives (1 + 6) / 7 + 1 = 2.
  return (doy - 1 + jan1Weekday - 1) / 7 + 1;
}

int Quarter(double serial) { return (Month(serial) - 1) / 3 + 1; }

std::string GeneralDateText(double serial) {
  const SplitDay s = Split(serial);
  std::string out;
  // Day 0 has no date part, so 0.5 gives "12:00:00 PM". A whole day with no seconds gives the date
  // alone, "3/1/1900" for 61.
  if (s.day != 0) {
    long long y = 0;
    int m = 1, d = 1;
    DateOfDay(s.day, y, m, d);
    out = std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
    if (s.seconds == 0) return out;
    out.push_back(' ');
  }
  const int h24 = static_cast<int>(s.seconds / 3600);
  const int mi = static_cast<int>((s.seconds / 60) % 60);
  const int se = static_cast<int>(s.seconds % 60);
  // Hours 0 and 12 both show as 12, so 0:30 is "12:30:00 AM".
  const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
  out += std::to_string(h12) + ":" + TwoDigits(mi) + ":" + TwoDigits(se) + (h24 < 12 ? " AM" : " PM");
  return out;
}

double TodaySerial() { return std::floor(NowSerial()); }

double NowSerial() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // localtime_r is the POSIX reentrant form; the broken-down local time supplies the date and the
  // whole seconds.
  localtime_r(&t, &local);
  const auto sinceEpoch = now.time_since_epoch();
  // The sub-second part comes from the same clock reading, in microseconds, and is added as a
  // fraction of the 86400e6 microseconds in a day.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch - std::chrono::seconds(t)).count();
  return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         TimeSerial(local.tm_hour, local.tm_min, local.tm_sec) + static_cast<double>(micros) / 86400e6;
}

}  // namespace tf
