// Date and time functions: DATE, DATEVALUE, YEAR, MONTH, DAY, WEEKDAY, TODAY, NOW, EDATE,
// EOMONTH, DAYS, TIME, HOUR, MINUTE, SECOND.
//
// Serials follow the 1900 date system exactly as the spreadsheet counts it, including the
// day 60 that stands for the 29th of February 1900 which never was: serials 1..59 are
// 1900-01-01..1900-02-28, 61 onward are real days counted from 1899-12-30. DATE takes years
// 0..1899 as 1900 + year. The 1900 system's rules are kept here, on the shared day count of
// base/CivilDate.h, because formulas must reproduce the spreadsheet's own rules to the day.
// In a workbook of the 1904 system every serial these functions read or give is 1462 days
// smaller; they convert at their edges.

#include <cmath>

#include "base/CivilDate.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

constexpr double kMaxSerial = 2958465.0;  // 9999-12-31

// Serial of a day of a real month; day may run past either end of the month.
double SerialOf(std::int64_t y, int m, int d) {
  const std::int64_t first = DaysFromCivil(y, m, 1);
  const std::int64_t march1900 = DaysFromCivil(1900, 3, 1);
  const std::int64_t base = first >= march1900 ? DaysFromCivil(1899, 12, 30) : DaysFromCivil(1899, 12, 31);
  return static_cast<double>(first - base + d - 1);
}

struct Ymd {
  std::int64_t y = 1900;
  int m = 1;
  int d = 0;
};

Ymd SplitDay(double serial) {
  const std::int64_t s = static_cast<std::int64_t>(std::floor(serial));
  Ymd out;
  if (s == 0) return out;  // 1900-01-00
  if (s == 60) return Ymd{1900, 2, 29};
  const CivilDay c = CivilFromDays(s + (s < 60 ? DaysFromCivil(1899, 12, 31) : DaysFromCivil(1899, 12, 30)));
  out.y = c.year;
  out.m = c.month;
  out.d = c.day;
  return out;
}

// Months added to a year and month, with the month brought back into 1..12.
void AddMonths(std::int64_t& y, int& m, double months) {
  const std::int64_t total = y * 12 + (m - 1) + static_cast<std::int64_t>(months);
  y = total >= 0 ? total / 12 : -((-total + 11) / 12);
  m = static_cast<int>(total - y * 12) + 1;
}

// Days between the workbook's serials and those of the 1900 system.
double Shift1904(const EvalContext& cx) { return cx.source->Date1904() ? kDate1904Offset : 0.0; }

// A serial of the 1900 system as the workbook counts it.
Value SerialResult(const EvalContext& cx, double serial) {
  serial -= Shift1904(cx);
  if (serial < 0 || serial > kMaxSerial - Shift1904(cx)) return Value::Err(ErrorCode::Num);
  return Value(Variant(serial));
}

// A serial argument (a number or a text that reads as a date) as a serial of the 1900
// system; negative or past 9999 is #NUM!.
bool SerialArg(const EvalContext& cx, const Value& v, double& out, Value& err) {
  if (!NumberArg(cx, v, out, err)) return false;
  if (out < 0) {
    err = Value::Err(ErrorCode::Num);
    return false;
  }
  out += Shift1904(cx);
  if (out >= kMaxSerial + 1) {
    err = Value::Err(ErrorCode::Num);
    return false;
  }
  return true;
}

Value Date(const EvalContext& cx, std::span<Value> args) {
  double y = 0, m = 0, d = 0;
  Value err;
  if (!IntegerArg(cx, args[0], y, err) || !IntegerArg(cx, args[1], m, err) || !IntegerArg(cx, args[2], d, err))
    return err;
  if (y < 0 || y >= 10000 || std::fabs(m) > 1e6 || std::fabs(d) > 1e8) return Value::Err(ErrorCode::Num);
  if (y < 1900) y += 1900;
  std::int64_t year = static_cast<std::int64_t>(y);
  int month = 1;
  AddMonths(year, month, m - 1);
  return SerialResult(cx, SerialOf(year, month, static_cast<int>(d)));
}

Value DateValue(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (!v.IsString()) return Value::Err(ErrorCode::Value);
  const auto serial = ToDateSerial(v);
  if (!serial) return Value::Err(ErrorCode::Value);
  return SerialResult(cx, std::floor(*serial));
}

template <class Part>
Value DatePart(const EvalContext& cx, std::span<Value> args, Part part) {
  double serial = 0;
  Value err;
  if (!SerialArg(cx, args[0], serial, err)) return err;
  return Value(Variant(static_cast<double>(part(SplitDay(serial)))));
}

Value Year(const EvalContext& cx, std::span<Value> args) {
  return DatePart(cx, args, [](const Ymd& d) { return d.y; });
}
Value Month(const EvalContext& cx, std::span<Value> args) {
  return DatePart(cx, args, [](const Ymd& d) { return d.m; });
}
Value Day(const EvalContext& cx, std::span<Value> args) {
  return DatePart(cx, args, [](const Ymd& d) { return d.d; });
}

Value Weekday(const EvalContext& cx, std::span<Value> args) {
  double serial = 0, type = 1;
  Value err;
  if (!SerialArg(cx, args[0], serial, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !IntegerArg(cx, args[1], type, err)) return err;
  const int dow0 = static_cast<int>((static_cast<std::int64_t>(std::floor(serial)) + 6) % 7);  // Sunday 0
  int firstDay = 0;  // the weekday numbered 1 (Sunday 0 ... Saturday 6)
  int firstNumber = 1;
  if (type == 1 || type == 17) {
    firstDay = 0;
  } else if (type == 2) {
    firstDay = 1;
  } else if (type == 3) {
    firstDay = 1;
    firstNumber = 0;
  } else if (type >= 11 && type <= 16) {
    firstDay = static_cast<int>(type) - 10;
  } else {
    return Value::Err(ErrorCode::Num);
  }
  return Value(Variant(static_cast<double>((dow0 - firstDay + 7) % 7 + firstNumber)));
}

Value Today(const EvalContext& cx, std::span<Value>) { return Value(Variant(std::floor(TodaySerial()) - Shift1904(cx))); }
Value Now(const EvalContext& cx, std::span<Value>) { return Value(Variant(NowSerial() - Shift1904(cx))); }

Value MonthShift(const EvalContext& cx, std::span<Value> args, bool endOfMonth) {
  double serial = 0, months = 0;
  Value err;
  if (!SerialArg(cx, args[0], serial, err) || !IntegerArg(cx, args[1], months, err)) return err;
  if (std::fabs(months) > 200000) return Value::Err(ErrorCode::Num);
  const Ymd start = SplitDay(serial);
  std::int64_t y = start.y;
  int m = start.m;
  AddMonths(y, m, months);
  if (y < 1900 || y > 9999) return Value::Err(ErrorCode::Num);
  const int last = DaysInMonth(y, m);
  const int day = endOfMonth ? last : std::min(start.d, last);
  return SerialResult(cx, SerialOf(y, m, day));
}

Value EDate(const EvalContext& cx, std::span<Value> args) { return MonthShift(cx, args, false); }
Value EoMonth(const EvalContext& cx, std::span<Value> args) { return MonthShift(cx, args, true); }

Value Days(const EvalContext& cx, std::span<Value> args) {
  double end = 0, start = 0;
  Value err;
  if (!SerialArg(cx, args[0], end, err) || !SerialArg(cx, args[1], start, err)) return err;
  return Value(Variant(std::floor(end) - std::floor(start)));
}

Value Time(const EvalContext& cx, std::span<Value> args) {
  double h = 0, m = 0, s = 0;
  Value err;
  if (!IntegerArg(cx, args[0], h, err) || !IntegerArg(cx, args[1], m, err) || !IntegerArg(cx, args[2], s, err))
    return err;
  const double seconds = h * 3600 + m * 60 + s;
  if (seconds < 0 || h > 32767 || m > 32767 || s > 32767) return Value::Err(ErrorCode::Num);
  return Value(Variant(std::fmod(seconds, 86400.0) / 86400.0));
}

template <class Part>
Value TimePart(const EvalContext& cx, std::span<Value> args, Part part) {
  double serial = 0;
  Value err;
  if (!SerialArg(cx, args[0], serial, err)) return err;
  const double fraction = serial - std::floor(serial);
  std::int64_t seconds = std::llround(fraction * 86400.0);
  if (seconds >= 86400) seconds = 0;
  return Value(Variant(static_cast<double>(part(seconds))));
}

Value Hour(const EvalContext& cx, std::span<Value> args) {
  return TimePart(cx, args, [](std::int64_t s) { return s / 3600; });
}
Value Minute(const EvalContext& cx, std::span<Value> args) {
  return TimePart(cx, args, [](std::int64_t s) { return s / 60 % 60; });
}
Value Second(const EvalContext& cx, std::span<Value> args) {
  return TimePart(cx, args, [](std::int64_t s) { return s % 60; });
}

constexpr FunctionSpec kDate[] = {
    {"DATE", 3, 3, Date},
    {"DATEVALUE", 1, 1, DateValue},
    {"YEAR", 1, 1, Year},
    {"MONTH", 1, 1, Month},
    {"DAY", 1, 1, Day},
    {"WEEKDAY", 1, 2, Weekday},
    {"TODAY", 0, 0, Today, true},
    {"NOW", 0, 0, Now, true},
    {"EDATE", 2, 2, EDate},
    {"EOMONTH", 2, 2, EoMonth},
    {"DAYS", 2, 2, Days},
    {"TIME", 3, 3, Time},
    {"HOUR", 1, 1, Hour},
    {"MINUTE", 1, 1, Minute},
    {"SECOND", 1, 1, Second},
};

}  // namespace

std::span<const FunctionSpec> DateFunctions() { return kDate; }

}  // namespace tf::formula
