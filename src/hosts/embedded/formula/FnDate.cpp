// Date and time functions: DATE, DATEVALUE, YEAR, MONTH, DAY, WEEKDAY, TODAY, NOW, EDATE,
// EOMONTH, DAYS, DAYS360, DATEDIF, YEARFRAC, WEEKNUM, ISOWEEKNUM, NETWORKDAYS(.INTL),
// WORKDAY(.INTL), TIME, TIMEVALUE, HOUR, MINUTE, SECOND.
//
// Serials follow the 1900 date system exactly as the spreadsheet counts it, including the
// day 60 that stands for the 29th of February 1900 which never was: serials 1..59 are
// 1900-01-01..1900-02-28, 61 onward are real days counted from 1899-12-30. DATE takes years
// 0..1899 as 1900 + year. The 1900 system's rules are kept here, on the shared day count of
// base/CivilDate.h, because formulas must reproduce the spreadsheet's own rules to the day.
// In a workbook of the 1904 system every serial these functions read or give is 1462 days
// smaller; they convert at their edges.

#include <algorithm>
#include <cmath>

#include "base/CivilDate.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "base/DateSerial.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"

namespace tf::formula {

namespace {

constexpr double kMaxSerial = 2958465.0;  // 9999-12-31

// Days of a month as the spreadsheet counts them: its February 1900 has a 29th (serial 60).
int SheetDaysInMonth(std::int64_t y, int m) { return m == 2 && y == 1900 ? 29 : DaysInMonth(y, m); }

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

// DATEVALUE(text): the day a text names; a day before the workbook's first (1900-01-01, or
// 1904-01-01) is #VALUE!, as is a text that names no day.
Value DateValue(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (!v.IsString()) return Value::Err(ErrorCode::Value);
  const auto serial = ToDateSerial(v);
  if (!serial || *serial < 1 || *serial - Shift1904(cx) < 0) return Value::Err(ErrorCode::Value);
  return SerialResult(cx, std::floor(*serial));
}

// TIMEVALUE(text): the time of day a text names, its date (if any) dropped.
Value TimeValue(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (!v.IsString()) return Value::Err(ErrorCode::Value);
  const bool looksLikeTime = v.Text().find(':') != std::string::npos || ToDateSerial(v).has_value();
  const auto x = looksLikeTime ? TextToNumber(v.Text()) : std::nullopt;
  if (!x) return Value::Err(ErrorCode::Value);
  return Value(Variant(*x - std::floor(*x)));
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
  const int last = SheetDaysInMonth(y, m);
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

// A date argument as year, month and day.
bool YmdArg(const EvalContext& cx, const Value& v, Ymd& out, double& serial, Value& err) {
  if (!SerialArg(cx, v, serial, err)) return false;
  serial = std::floor(serial);
  out = SplitDay(serial);
  return true;
}

// Days between two dates counted in months of 30 days. us: the American rule (a start on
// the month's last day counts as the 30th; an end on the 31st moves to the 1st of the next
// month when the start is before the 30th, else to the 30th); otherwise the European one
// (31sts count as 30ths).
double Days360(Ymd a, Ymd b, bool us) {
  int sd = a.d, ed = b.d;
  std::int64_t em = b.m;
  if (us) {
    if (a.m == 2 && sd == SheetDaysInMonth(a.y, 2)) sd = 30;
    if (sd == 31) sd = 30;
    if (ed == 31) {
      if (sd < 30) {
        ed = 1;
        ++em;
      } else {
        ed = 30;
      }
    }
  } else {
    if (sd == 31) sd = 30;
    if (ed == 31) ed = 30;
  }
  return static_cast<double>((b.y - a.y) * 360 + (em - a.m) * 30 + (ed - sd));
}

Value Days360Fn(const EvalContext& cx, std::span<Value> args) {
  Ymd a, b;
  double sa = 0, sb = 0;
  bool european = false;
  Value err;
  if (!YmdArg(cx, args[0], a, sa, err) || !YmdArg(cx, args[1], b, sb, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !BoolArg(cx, args[2], european, err)) return err;
  return Value(Variant(Days360(a, b, !european)));
}

// DATEDIF(start, end, unit): whole years "Y", months "M", days "D"; "MD" days, "YM" months
// and "YD" days leaving out the larger units. A start after the end is #NUM!.
Value DateDif(const EvalContext& cx, std::span<Value> args) {
  Ymd a, b;
  double sa = 0, sb = 0;
  std::string unit;
  Value err;
  if (!YmdArg(cx, args[0], a, sa, err) || !YmdArg(cx, args[1], b, sb, err) || !TextArg(cx, args[2], unit, err))
    return err;
  if (sa > sb) return Value::Err(ErrorCode::Num);
  unit = ToUpper(unit);
  std::int64_t months = (b.y - a.y) * 12 + (b.m - a.m);
  if (b.d < a.d) --months;
  if (unit == "Y") return Value(Variant(static_cast<double>(months / 12)));
  if (unit == "M") return Value(Variant(static_cast<double>(months)));
  if (unit == "D") return Value(Variant(sb - sa));
  if (unit == "YM") return Value(Variant(static_cast<double>(months % 12)));
  if (unit == "MD") {
    if (b.d >= a.d) return Value(Variant(static_cast<double>(b.d - a.d)));
    std::int64_t py = b.y;
    int pm = b.m;
    AddMonths(py, pm, -1);
    return Value(Variant(static_cast<double>(SheetDaysInMonth(py, pm) - a.d + b.d)));
  }
  if (unit == "YD") {
    std::int64_t y = b.y;
    if (b.m < a.m || (b.m == a.m && b.d < a.d)) --y;
    const double anniversary = SerialOf(y, a.m, std::min(a.d, SheetDaysInMonth(y, a.m)));
    return Value(Variant(sb - anniversary));
  }
  return Value::Err(ErrorCode::Num);
}

double DaysInYear(std::int64_t y) { return IsLeapYear(y) || y == 1900 ? 366.0 : 365.0; }

// YEARFRAC(start, end, [basis]): the part of a year between two dates. Basis 0 US 30/360,
// 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360.
Value YearFrac(const EvalContext& cx, std::span<Value> args) {
  Ymd a, b;
  double sa = 0, sb = 0, basis = 0;
  Value err;
  if (!YmdArg(cx, args[0], a, sa, err) || !YmdArg(cx, args[1], b, sb, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !IntegerArg(cx, args[2], basis, err)) return err;
  if (basis < 0 || basis > 4) return Value::Err(ErrorCode::Num);
  if (sa > sb) {
    std::swap(a, b);
    std::swap(sa, sb);
  }
  const double days = sb - sa;
  switch (static_cast<int>(basis)) {
    case 0: {
      // The American rule as YEARFRAC applies it: both ends on February's last day count
      // as 30ths, an end on the 31st only when the start is on the 30th or 31st.
      int sd = a.d, ed = b.d;
      const bool startFebEnd = a.m == 2 && sd == SheetDaysInMonth(a.y, 2);
      const bool endFebEnd = b.m == 2 && ed == SheetDaysInMonth(b.y, 2);
      if (startFebEnd && endFebEnd) ed = 30;
      if (startFebEnd) sd = 30;
      if (ed == 31 && sd >= 30) ed = 30;
      if (sd == 31) sd = 30;
      return Value(NumberResult(static_cast<double>((b.y - a.y) * 360 + (b.m - a.m) * 30 + (ed - sd)) / 360.0));
    }
    case 1: {
      const bool withinAYear = a.y == b.y || (b.y == a.y + 1 && (a.m > b.m || (a.m == b.m && a.d >= b.d)));
      if (withinAYear) {
        double length = 365.0;
        if (a.y == b.y) {
          length = DaysInYear(a.y);
        } else {
          // 366 when the span holds a 29th of February.
          const bool feb29InFirst = DaysInYear(a.y) == 366 && (a.m < 2 || (a.m == 2 && a.d <= 29));
          const bool feb29InSecond = DaysInYear(b.y) == 366 && (b.m > 2 || (b.m == 2 && b.d == 29));
          if (feb29InFirst || feb29InSecond) length = 366.0;
        }
        return Value(NumberResult(days / length));
      }
      double total = 0;
      for (std::int64_t y = a.y; y <= b.y; ++y) total += DaysInYear(y);
      return Value(NumberResult(days / (total / static_cast<double>(b.y - a.y + 1))));
    }
    case 2: return Value(NumberResult(days / 360.0));
    case 3: return Value(NumberResult(days / 365.0));
    default: return Value(NumberResult(Days360(a, b, false) / 360.0));
  }
}

// The weekday of a serial, Sunday 0 ... Saturday 6.
int Dow(double serial) { return static_cast<int>((static_cast<std::int64_t>(std::floor(serial)) + 6) % 7); }

// WEEKNUM(date, [type]): week 1 holds the 1st of January; weeks start on Sunday (1, 17),
// Monday (2, 11), Tuesday (12) ... Saturday (16). Type 21 is the ISO week.
Value IsoWeekNumber(double serial);

Value WeekNum(const EvalContext& cx, std::span<Value> args) {
  double serial = 0, type = 1;
  Value err;
  if (!SerialArg(cx, args[0], serial, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !IntegerArg(cx, args[1], type, err)) return err;
  int start = 0;  // the first day of a week, Sunday 0
  if (type == 1 || type == 17) start = 0;
  else if (type == 2 || type == 11) start = 1;
  else if (type >= 12 && type <= 16) start = static_cast<int>(type) - 10;
  else if (type == 21) return IsoWeekNumber(serial);
  else return Value::Err(ErrorCode::Num);
  const Ymd d = SplitDay(serial);
  const double jan1 = SerialOf(d.y, 1, 1);
  const int offset = (Dow(jan1) - start + 7) % 7;
  return Value(Variant(std::floor((std::floor(serial) - jan1 + offset) / 7) + 1));
}

// ISO 8601: weeks start on Monday; week 1 holds the year's first Thursday.
Value IsoWeekNumber(double serial) {
  const double day = std::floor(serial);
  const int mondayBased = (Dow(day) + 6) % 7;  // Monday 0
  const double thursday = day - mondayBased + 3;
  const Ymd t = SplitDay(thursday);
  const double jan1 = SerialOf(t.y, 1, 1);
  return Value(Variant(std::floor((thursday - jan1) / 7) + 1));
}

Value IsoWeekNum(const EvalContext& cx, std::span<Value> args) {
  double serial = 0;
  Value err;
  if (!SerialArg(cx, args[0], serial, err)) return err;
  return IsoWeekNumber(serial);
}

// Which weekdays are days off, Sunday 0 ... Saturday 6: a weekend number (1 Saturday and
// Sunday, 2 Sunday and Monday ... 7 Friday and Saturday; 11 Sunday alone ... 17 Saturday
// alone) or seven 0/1 characters for Monday to Sunday.
bool WeekendArg(const EvalContext& cx, std::span<Value> args, std::size_t i, bool (&off)[7], Value& err) {
  for (bool& o : off) o = false;
  if (args.size() <= i || args[i].IsMissing()) {
    off[0] = off[6] = true;
    return true;
  }
  const Variant v = ScalarOf(cx, args[i]);
  if (v.IsError()) {
    err = Value(v);
    return false;
  }
  if (v.IsString()) {
    const std::string& mask = v.Text();
    if (mask.size() != 7 || mask.find_first_not_of("01") != std::string::npos || mask == "1111111") {
      err = Value::Err(ErrorCode::Value);
      return false;
    }
    for (int k = 0; k < 7; ++k) off[(k + 1) % 7] = mask[static_cast<std::size_t>(k)] == '1';
    return true;
  }
  double n = 0;
  ErrorCode code = ErrorCode::Value;
  if (!CoerceToNumber(v, n, code)) {
    err = Value::Err(code);
    return false;
  }
  n = std::trunc(n);
  if (n >= 1 && n <= 7) {
    // 1: Saturday, Sunday; 2: Sunday, Monday; ... 7: Friday, Saturday.
    const int first = (static_cast<int>(n) + 5) % 7;
    off[first] = off[(first + 1) % 7] = true;
    return true;
  }
  if (n >= 11 && n <= 17) {
    off[(static_cast<int>(n) - 11) % 7] = true;
    return true;
  }
  err = Value::Err(ErrorCode::Num);
  return false;
}

// The holidays of a range or array, as whole serials, sorted.
bool HolidaysArg(const EvalContext& cx, std::span<Value> args, std::size_t i, std::vector<double>& out, Value& err) {
  if (args.size() <= i || args[i].IsMissing()) return true;
  bool failed = false;
  ForEachValue(cx, args[i], [&](const Variant& item, bool) {
    if (item.IsEmpty()) return true;
    double x = 0;
    ErrorCode code = ErrorCode::Value;
    if (item.IsError() || !CoerceToNumber(item, x, code) || x < 0) {
      err = item.IsError() ? Value(item) : Value::Err(item.IsError() ? item.Error() : ErrorCode::Value);
      failed = true;
      return false;
    }
    out.push_back(std::floor(x) + Shift1904(cx));
    return true;
  });
  std::sort(out.begin(), out.end());
  return !failed;
}

bool IsWorkday(double day, const bool (&off)[7], const std::vector<double>& holidays) {
  return !off[Dow(day)] && !std::binary_search(holidays.begin(), holidays.end(), day);
}

// NETWORKDAYS(start, end, [holidays]) and NETWORKDAYS.INTL(start, end, [weekend],
// [holidays]): the working days from start to end, both counted; negative when end is first.
Value NetworkDays(const EvalContext& cx, std::span<Value> args, bool intl) {
  double a = 0, b = 0;
  bool off[7];
  std::vector<double> holidays;
  Value err;
  if (!SerialArg(cx, args[0], a, err) || !SerialArg(cx, args[1], b, err)) return err;
  if (!WeekendArg(cx, intl ? args : std::span<Value>(), 2, off, err)) return err;
  if (!HolidaysArg(cx, args, intl ? 3 : 2, holidays, err)) return err;
  a = std::floor(a);
  b = std::floor(b);
  const double sign = a <= b ? 1.0 : -1.0;
  if (a > b) std::swap(a, b);
  int perWeek = 0;
  for (bool o : off) perWeek += o ? 0 : 1;
  // Whole weeks at once, then the days left over one by one.
  const double weeks = std::floor((b - a + 1) / 7);
  double count = weeks * perWeek;
  for (double d = a + weeks * 7; d <= b; ++d) count += off[Dow(d)] ? 0 : 1;
  for (double h : holidays)
    if (h >= a && h <= b && !off[Dow(h)]) --count;
  return Value(Variant(sign * count));
}

Value NetworkDaysFn(const EvalContext& cx, std::span<Value> args) { return NetworkDays(cx, args, false); }
Value NetworkDaysIntl(const EvalContext& cx, std::span<Value> args) { return NetworkDays(cx, args, true); }

// WORKDAY(start, days, [holidays]) and WORKDAY.INTL(start, days, [weekend], [holidays]): the
// day that many working days after (before, when negative) the start.
Value WorkDay(const EvalContext& cx, std::span<Value> args, bool intl) {
  double start = 0, days = 0;
  bool off[7];
  std::vector<double> holidays;
  Value err;
  if (!SerialArg(cx, args[0], start, err) || !IntegerArg(cx, args[1], days, err)) return err;
  if (!WeekendArg(cx, intl ? args : std::span<Value>(), 2, off, err)) return err;
  if (!HolidaysArg(cx, args, intl ? 3 : 2, holidays, err)) return err;
  if (std::fabs(days) > 3000000) return Value::Err(ErrorCode::Num);
  double day = std::floor(start);
  const double step = days < 0 ? -1.0 : 1.0;
  int perWeek = 0;
  for (bool o : off) perWeek += o ? 0 : 1;
  // Whole weeks first while no holiday can be in the way, then day by day.
  double left = std::fabs(days);
  const double lastHoliday = holidays.empty() ? -1 : holidays.back();
  const double firstHoliday = holidays.empty() ? -1 : holidays.front();
  while (left > static_cast<double>(perWeek) * 2 &&
         (holidays.empty() || (step > 0 ? day > lastHoliday : day < firstHoliday))) {
    day += step * 7;
    left -= perWeek;
  }
  while (left > 0) {
    day += step;
    if (day < 0 || day > kMaxSerial) return Value::Err(ErrorCode::Num);
    if (IsWorkday(day, off, holidays)) --left;
  }
  return SerialResult(cx, day);
}

Value WorkDayFn(const EvalContext& cx, std::span<Value> args) { return WorkDay(cx, args, false); }
Value WorkDayIntl(const EvalContext& cx, std::span<Value> args) { return WorkDay(cx, args, true); }

constexpr FunctionSpec kDate[] = {
    {"DATE", 3, 3, Date},
    {"DATEVALUE", 1, 1, DateValue},
    {"YEAR", 1, 1, Year},
    {"MONTH", 1, 1, Month},
    {"DAY", 1, 1, Day},
    {"WEEKDAY", 1, 2, Weekday},
    {"TODAY", 0, 0, Today, "", kVolatile},
    {"NOW", 0, 0, Now, "", kVolatile},
    {"EDATE", 2, 2, EDate},
    {"EOMONTH", 2, 2, EoMonth},
    {"DAYS", 2, 2, Days},
    {"TIME", 3, 3, Time},
    {"HOUR", 1, 1, Hour},
    {"MINUTE", 1, 1, Minute},
    {"SECOND", 1, 1, Second},
    {"TIMEVALUE", 1, 1, TimeValue},
    {"DAYS360", 2, 3, Days360Fn},
    {"DATEDIF", 3, 3, DateDif},
    {"YEARFRAC", 2, 3, YearFrac},
    {"WEEKNUM", 1, 2, WeekNum},
    {"ISOWEEKNUM", 1, 1, IsoWeekNum},
    {"NETWORKDAYS", 2, 3, NetworkDaysFn, "ssr"},
    {"NETWORKDAYS.INTL", 2, 4, NetworkDaysIntl, "sssr"},
    {"WORKDAY", 2, 3, WorkDayFn, "ssr"},
    {"WORKDAY.INTL", 2, 4, WorkDayIntl, "sssr"},
};

}  // namespace

std::span<const FunctionSpec> DateFunctions() { return kDate; }

}  // namespace tf::formula
