#pragma once
// The language's dates: a double counting days from 1899-12-30 (serial 0), its fraction the time
// of day. Before that day the sign covers only the day: -1.25 is 1899-12-29 06:00. Texts follow
// the conventions of the script's locale (Locale::Active(): m/d/yyyy, h:mm:ss AM/PM in en-US).

#include <cstdint>
#include <string>
#include <string_view>

namespace tf::vbs {

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The range of dates the language allows: 100-01-01 to 9999-12-31 23:59:59.
constexpr double kMinDateSerial = -657434.0;
constexpr double kMaxDateSerial = 2958465.99998843;

// Days from 1899-12-30 of a proleptic Gregorian date (no rollover).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

// DateSerial's rule: months and days out of range roll over (month 13 is January of the next
// year, day 0 the last day of the month before). Returns false when the result is out of range.
bool MakeDate(double year, double month, double day, double& serial);
// TimeSerial's rule: parts roll over; the result may be negative or beyond a day.
double MakeTime(double hour, double minute, double second);
// A day number and a time fraction (0 <= time < 1) as one serial, following the sign rule.
double CombineDateTime(double dayNumber, double time);

// The parts of a serial, seconds rounded to the nearest whole second.
DateTimeParts SplitDate(double serial);
// The day number and the time fraction of a serial, after rounding to whole seconds.
double DayNumber(double serial);
double TimeOfDay(double serial);
int WeekdayOf(double serial);  // Sunday = 1 ... Saturday = 7

bool IsValidDate(double serial);

// CDate and IsDate of a text; false when the text is not a date.
bool ParseDate(std::u16string_view text, double& serial);

// CStr of a date: "1/2/2024", "3:04:05 PM" for a time alone, both for a date with a time.
std::u16string DateText(double serial);
std::u16string ShortDateText(double serial);  // "1/2/2024" (en-US)
std::u16string LongDateText(double serial);   // "Tuesday, January 2, 2024" (en-US)
std::u16string LongTimeText(double serial);   // "3:04:05 PM" (en-US)
std::u16string ShortTimeText(double serial);  // "15:04" in every locale

// "January" ... ; "Jan" ... ; "Sunday" ...; "Sun" ... in the locale's language.
std::u16string MonthNameText(int month, bool abbreviate);
std::u16string WeekdayNameText(int weekday, bool abbreviate);

// The local date and time now, and seconds since midnight.
double NowSerial();
double SecondsSinceMidnight();

}  // namespace tf::vbs
