// Date and time functions: Now, Date, Year ..., DateAdd, DateDiff, DatePart, DateSerial,
// TimeSerial, DateValue, TimeValue, MonthName, WeekdayName, FormatDateTime.

#include <cmath>

#include "script/vbs/BuiltinSupport.h"
#include "script/vbs/DateTime.h"

namespace tf::vbs {

namespace {

using namespace builtin;

// A date argument; Null when the argument is Null.
bool DateArg(const Value& raw, double& serial) {
  // Deref then Plain turn a reference or an object into its plain value; on Null the result is
  // false and serial is left untouched, so a caller must check the result before reading serial.
  Value v = Plain(raw.Deref());
  if (v.IsNull()) return false;
  serial = ToDate(v);
  return true;
}

// The timeline position of a serial in seconds (day * 86400 + seconds of the day).
std::int64_t LinearSeconds(double serial) {
  // The time fraction is rounded to whole seconds; day 2 at 06:00 gives 2 * 86400 + 21600 =
  // 194400.
  return static_cast<std::int64_t>(DayNumber(serial)) * 86400 + std::llround(TimeOfDay(serial) * 86400.0);
}

double FromLinearSeconds(std::int64_t secs) {
  // Floor division keeps the remainder in 0..86399 for negative positions: -1 second gives day -1
  // and remainder 86399, not day 0 and -1.
  std::int64_t day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
  std::int64_t rem = secs - day * 86400;
  return CombineDateTime(static_cast<double>(day), static_cast<double>(rem) / 86400.0);
}

Value DateResult(double serial) {
  if (!IsValidDate(serial)) Fail(err::kInvalidCall);
  return Value::Date(serial);
}

// The first-day-of-week argument: missing means 1, 0 is taken as 1, and anything outside 1..7 is
// an invalid call.
int FirstDayArg(const Value* a, int argc, int i) {
  std::int32_t d = LongArg(a, argc, i, 1);
  if (d == 0) d = 1;  // the system's first day: Sunday here
  if (d < 1 || d > 7) Fail(err::kInvalidCall);
  return d;
}

int FirstWeekArg(const Value* a, int argc, int i) {
  std::int32_t w = LongArg(a, argc, i, 1);
  if (w == 0) w = 1;
  if (w < 1 || w > 3) Fail(err::kInvalidCall);
  return w;
}

// Only ASCII capitals are lowered, so "YYYY" and "yyyy" choose the same interval.
std::u16string IntervalArg(const Value& v) {
  std::u16string s = ToText(v);
  for (char16_t& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

// Re-bases WeekdayOf so that firstDay becomes 1: with firstDay 2, a WeekdayOf of 4 gives (4 - 2 +
// 7) % 7 + 1 = 3.
int WeekdayFrom(double serial, int firstDay) { return (WeekdayOf(serial) - firstDay + 7) % 7 + 1; }

// The day number on which the week holding `day` starts.
std::int64_t WeekStart(std::int64_t day, int firstDay) {
  return day - (WeekdayFrom(static_cast<double>(day), firstDay) - 1);
}

// Week 1 starts at the week holding January 1 (mode 1), the first week with at least four days in
// the new year (mode 2), or the first week starting on January 1 or later (mode 3). If January 1
// is the third day of its week, daysInFirst is 5, so mode 2 keeps that week while mode 3 moves on
// to the next.
int WeekOfYear(double serial, int firstDay, int firstWeek) {
  const DateTimeParts p = SplitDate(serial);
  const std::int64_t day = static_cast<std::int64_t>(DayNumber(serial));
  auto week1Start = [&](int year) {
    const std::int64_t jan1 = DaysFromCivil(year, 1, 1);
    const std::int64_t start = WeekStart(jan1, firstDay);
    const std::int64_t daysInFirst = start + 7 - jan1;  // days of that week in the new year
    if (firstWeek == 1) return start;
    if (firstWeek == 2) return daysInFirst >= 4 ? start : start + 7;
    return start == jan1 ? start : start + 7;
  };
  // Weeks count within the date's own year; days before its week 1 belong to the last week of
  // the year before (late December never becomes week 1 of the next year).
  std::int64_t w1 = week1Start(p.year);
  if (day < w1) w1 = week1Start(p.year - 1);
  return static_cast<int>((day - w1) / 7 + 1);
}

Value Now(CallEnv&, Value*, int) { return Value::Date(NowSerial()); }
Value DateFn(CallEnv&, Value*, int) { return Value::Date(std::floor(NowSerial())); }
Value TimeFn(CallEnv&, Value*, int) { return Value::Date(NowSerial() - std::floor(NowSerial())); }
Value Timer(CallEnv&, Value*, int) {
  // Seconds since midnight are cut down, not rounded, to hundredths: 3.14159 gives 3.14.
  return Value::Single(static_cast<float>(std::floor(SecondsSinceMidnight() * 100.0) / 100.0));
}

// Part picks the field at compile time (0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second); a
// Null date gives Null.
template <int Part>
Value DatePartFn(CallEnv&, Value* a, int) {
  double s;
  if (!DateArg(a[0], s)) return Value::Null();
  DateTimeParts p = SplitDate(s);
  int r = Part == 0 ? p.year : Part == 1 ? p.month : Part == 2 ? p.day : Part == 3 ? p.hour : Part == 4 ? p.minute : p.second;
  return Value::Integer(static_cast<std::int16_t>(r));
}

Value Weekday(CallEnv&, Value* a, int argc) {
  int first = FirstDayArg(a, argc, 1);
  double s;
  if (!DateArg(a[0], s)) return Value::Null();
  return Value::Integer(static_cast<std::int16_t>(WeekdayFrom(s, first)));
}

// Months are counted from year 0, so any shift wraps the year by floor division. The day is
// clamped to the target month's length, measured as the gap to the next month's first day: January
// 31 plus one month gives February 28, or 29 in a leap year. The time of day is kept.
Value AddMonths(double serial, std::int64_t months) {
  DateTimeParts p = SplitDate(serial);
  std::int64_t total = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
  std::int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  int month = static_cast<int>(total - year * 12) + 1;
  if (year < 100 || year > 9999) Fail(err::kInvalidCall);
  const int last = static_cast<int>(DaysFromCivil(month == 12 ? year + 1 : year, month % 12 + 1, 1) -
                                   DaysFromCivil(year, month, 1));
  int day = p.day > last ? last : p.day;
  double dayNum = static_cast<double>(DaysFromCivil(year, month, day));
  return DateResult(CombineDateTime(dayNum, TimeOfDay(serial)));
}

// A Null count or Null date is an error here, not a Null result as in DateDiff or DatePart.
Value DateAdd(CallEnv&, Value* a, int) {
  std::u16string iv = IntervalArg(a[0]);
  if (a[1].Deref().IsNull() || a[2].Deref().IsNull()) Fail(err::kInvalidNull);
  double n = ToDouble(a[1]);
  double s;
  DateArg(a[2], s);
  // The 1e9 limit keeps k times the largest unit, a week of seconds, well inside 64 bits.
  if (!std::isfinite(n) || std::fabs(n) > 1e9) Fail(err::kInvalidCall);
  // A fractional number of intervals is rounded to the nearest whole one.
  const std::int64_t k = static_cast<std::int64_t>(std::nearbyint(n));
  // Calendar intervals go through AddMonths so month ends clamp. y, d and w each add whole days,
  // and every interval from here on moves along the linear timeline, so the time of day carries
  // into the date. Under the default rounding mode nearbyint sends halves to even, so 2.5 adds 2
  // intervals.
  if (iv == u"yyyy") return AddMonths(s, k * 12);
  if (iv == u"q") return AddMonths(s, k * 3);
  if (iv == u"m") return AddMonths(s, k);
  std::int64_t unit;
  if (iv == u"y" || iv == u"d" || iv == u"w") unit = 86400;
  else if (iv == u"ww") unit = 7 * 86400;
  else if (iv == u"h") unit = 3600;
  else if (iv == u"n") unit = 60;
  else if (iv == u"s") unit = 1;
  else Fail(err::kInvalidCall);
  return DateResult(FromLinearSeconds(LinearSeconds(s) + k * unit));
}

// Intervals count boundaries crossed, not elapsed length: yyyy from December 31 to January 1 is 1,
// and h and n use floor division so negative positions count the same way. ww counts week starts
// under the first-day argument; w is whole days divided by 7. A Null date gives Null, and a count
// outside the 32-bit Long range overflows.
Value DateDiff(CallEnv&, Value* a, int argc) {
  std::u16string iv = IntervalArg(a[0]);
  int first = FirstDayArg(a, argc, 3);
  FirstWeekArg(a, argc, 4);
  double s1, s2;
  if (!DateArg(a[1], s1) || !DateArg(a[2], s2)) return Value::Null();
  DateTimeParts p1 = SplitDate(s1), p2 = SplitDate(s2);
  const std::int64_t d1 = static_cast<std::int64_t>(DayNumber(s1));
  const std::int64_t d2 = static_cast<std::int64_t>(DayNumber(s2));
  auto floorDiv = [](std::int64_t x, std::int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
  std::int64_t r;
  if (iv == u"yyyy") r = p2.year - p1.year;
  else if (iv == u"q") r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
  else if (iv == u"m") r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
  else if (iv == u"y" || iv == u"d") r = d2 - d1;
  else if (iv == u"w") r = (d2 - d1) / 7;
  else if (iv == u"ww") r = (WeekStart(d2, first) - WeekStart(d1, first)) / 7;
  else if (iv == u"h") r = floorDiv(LinearSeconds(s2), 3600) - floorDiv(LinearSeconds(s1), 3600);
  else if (iv == u"n") r = floorDiv(LinearSeconds(s2), 60) - floorDiv(LinearSeconds(s1), 60);
  else if (iv == u"s") r = LinearSeconds(s2) - LinearSeconds(s1);
  else Fail(err::kInvalidCall);
  if (r < -2147483648LL || r > 2147483647LL) Fail(err::kOverflow);
  return Value::Long(static_cast<std::int32_t>(r));
}

// y is the day of the year (January 1 is 1), q the quarter (May gives (5 - 1) / 3 + 1 = 2), and ww
// the week number from WeekOfYear under both the first-day and the first-week arguments.
Value DatePart(CallEnv&, Value* a, int argc) {
  std::u16string iv = IntervalArg(a[0]);
  int first = FirstDayArg(a, argc, 2);
  int firstWeek = FirstWeekArg(a, argc, 3);
  double s;
  if (!DateArg(a[1], s)) return Value::Null();
  DateTimeParts p = SplitDate(s);
  std::int64_t r;
  if (iv == u"yyyy") r = p.year;
  else if (iv == u"q") r = (p.month - 1) / 3 + 1;
  else if (iv == u"m") r = p.month;
  else if (iv == u"y") r = static_cast<std::int64_t>(DayNumber(s)) - DaysFromCivil(p.year, 1, 1) + 1;
  else if (iv == u"d") r = p.day;
  else if (iv == u"w") r = WeekdayFrom(s, first);
  else if (iv == u"ww") r = WeekOfYear(s, first, firstWeek);
  else if (iv == u"h") r = p.hour;
  else if (iv == u"n") r = p.minute;
  else if (iv == u"s") r = p.second;
  else Fail(err::kInvalidCall);
  return Value::Integer(static_cast<std::int16_t>(r));
}

Value DateSerialFn(CallEnv&, Value* a, int) {
  for (int i = 0; i < 3; ++i)
    if (a[i].Deref().IsNull()) Fail(err::kInvalidNull);
  double serial;
  if (!MakeDate(ToLong(a[0]), ToLong(a[1]), ToLong(a[2]), serial)) Fail(err::kInvalidCall);
  return Value::Date(serial);
}

Value TimeSerialFn(CallEnv&, Value* a, int) {
  for (int i = 0; i < 3; ++i)
    if (a[i].Deref().IsNull()) Fail(err::kInvalidNull);
  // The parts are summed as 64-bit seconds so large hour counts do not overflow, and a negative
  // total reaches into the day before: TimeSerial(0, 0, -1) is day -1 with 86399 seconds.
  const std::int64_t secs = std::int64_t{ToLong(a[0])} * 3600 + std::int64_t{ToLong(a[1])} * 60 + ToLong(a[2]);
  return DateResult(FromLinearSeconds(secs));
}

Value DateValue(CallEnv&, Value* a, int) {
  double s;
  if (!DateArg(a[0], s)) return Value::Null();
  // DateValue keeps only the day number, and TimeValue only the time fraction, of the converted
  // argument.
  return Value::Date(DayNumber(s));
}

Value TimeValue(CallEnv&, Value* a, int) {
  double s;
  if (!DateArg(a[0], s)) return Value::Null();
  return Value::Date(TimeOfDay(s));
}

Value MonthName(CallEnv&, Value* a, int argc) {
  std::int32_t m = LongArg(a, argc, 0, 0);
  if (m < 1 || m > 12) Fail(err::kInvalidCall);
  return Value::String(MonthNameText(m, BoolArg(a, argc, 1, false)));
}

Value WeekdayName(CallEnv&, Value* a, int argc) {
  std::int32_t w = LongArg(a, argc, 0, 0);
  if (w < 1 || w > 7) Fail(err::kInvalidCall);
  int first = FirstDayArg(a, argc, 2);
  // Rotates the position by the first day: w 1 with first day 2 gives day 2, and w 7 with first
  // day 2 wraps to (6 + 1) % 7 + 1 = 1.
  int day = (w - 1 + first - 1) % 7 + 1;
  return Value::String(WeekdayNameText(day, BoolArg(a, argc, 1, false)));
}

Value FormatDateTime(CallEnv&, Value* a, int argc) {
  Value v = Plain(a[0].Deref());
  // Unlike the other date functions, a Null here is a type mismatch, not a Null result; named
  // formats 0..4 pick the text, and any other number is an invalid call.
  if (v.IsNull()) Fail(err::kTypeMismatch);
  double s = ToDate(v);
  switch (LongArg(a, argc, 1, 0)) {
    case 0: return Value::String(DateText(s));
    case 1: return Value::String(LongDateText(s));
    case 2: return Value::String(ShortDateText(s));
    case 3: return Value::String(LongTimeText(s));
    case 4: return Value::String(ShortTimeText(s));
    default: Fail(err::kInvalidCall);
  }
}

}  // namespace

const std::vector<Builtin>& DateBuiltins() {
  static const std::vector<Builtin> table = {
      {"Now", 0, 0, Now},
      {"Date", 0, 0, DateFn},
      {"Time", 0, 0, TimeFn},
      {"Timer", 0, 0, Timer},
      {"Year", 1, 1, DatePartFn<0>},
      {"Month", 1, 1, DatePartFn<1>},
      {"Day", 1, 1, DatePartFn<2>},
      {"Hour", 1, 1, DatePartFn<3>},
      {"Minute", 1, 1, DatePartFn<4>},
      {"Second", 1, 1, DatePartFn<5>},
      {"Weekday", 1, 2, Weekday},
      {"DateAdd", 3, 3, DateAdd},
      {"DateDiff", 3, 5, DateDiff},
      {"DatePart", 2, 4, DatePart},
      {"DateSerial", 3, 3, DateSerialFn},
      {"TimeSerial", 3, 3, TimeSerialFn},
      {"DateValue", 1, 1, DateValue},
      {"TimeValue", 1, 1, TimeValue},
      {"MonthName", 1, 2, MonthName},
      {"WeekdayName", 1, 3, WeekdayName},
      {"FormatDateTime", 1, 2, FormatDateTime},
  };
  return table;
}

}  // namespace tf::vbs
