/*
 * Renders values as text under VB Format codes and named formats. Format for a Variant settles
 * Empty, Error, Boolean, Date, Currency and String values by type and hands numbers to Format for
 * a double. That overload resolves general forms, named booleans and named formats before
 * FormatNumber runs. FormatNumber takes the sections of a FormatCode, picks one by sign and zero,
 * and passes the magnitude to RenderDate, RenderFraction or RenderNumber, each of which walks the
 * section's tokens and appends text. Numbers are rounded on their DecimalDigits, so the digits
 * shown match the general text form.
 */
#include "base/Format.h"

#include <algorithm>
#include <cmath>

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/DecimalDigits.h"
#include "base/FormatCode.h"
#include "base/Text.h"

namespace tf {

namespace {

// Indexed by month - 1; the abbreviated and one-letter month forms are prefixes of these names.
constexpr std::string_view kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
// Indexed by weekday - 1 with Sunday = 1, as WeekdayOf returns.
constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

// Serials of 100-01-01 and of the end of 9999-12-31: outside them a value is no date.
constexpr double kMinDateSerial = -657435.0;
constexpr double kMaxDateSerial = 2958466.0;

// A name matched without case against a trimmed code. The second string is either the format code
// it stands for or, for booleans, the texts for non-zero and for zero separated by ';'.
struct Named {
  std::string_view name;
  std::string_view code;
};

// VB's named formats that stand for a format code (en-US).
constexpr Named kNamedCodes[] = {
    {"currency", "$#,##0.00;($#,##0.00)"},
    {"fixed", "0.00"},
    {"standard", "#,##0.00"},
    {"percent", "0.00%"},
    {"scientific", "0.00E+00"},
    {"long date", "dddd, mmmm d, yyyy"},
    {"medium date", "dd-mmm-yy"},
    {"short date", "m/d/yyyy"},
    {"long time", "h:mm:ss AM/PM"},
    {"medium time", "hh:mm AM/PM"},
    {"short time", "hh:mm"},
};

constexpr Named kNamedBooleans[] = {{"yes/no", "Yes;No"}, {"true/false", "True;False"}, {"on/off", "On;Off"}};

// Callers trim the code first; an empty code counts as general.
bool IsGeneral(std::string_view code) {
  return code.empty() || EqualsNoCase(code, "general") || EqualsNoCase(code, "general number");
}

const Named* FindNamed(std::string_view code, const Named* begin, const Named* end) {
  for (const Named* n = begin; n != end; ++n) {
    if (EqualsNoCase(code, n->name)) return n;
  }
  return nullptr;
}

// Pads only up to two characters: 7 gives "07", while 123 stays "123".
std::string Pad2(long long v) {
  std::string s = std::to_string(v);
  if (s.size() < 2) s.insert(s.begin(), '0');
  return s;
}

// The sign goes before the padding zeros, so -5 with width 3 gives "-005".
std::string PadTo(long long v, int width) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < width) s.insert(s.begin(), static_cast<std::size_t>(width) - s.size(), '0');
  if (v < 0) s.insert(s.begin(), '-');
  return s;
}

// Half-open: NaN and infinities fail the isfinite check, and kMaxDateSerial itself, the midnight
// after 9999-12-31, is out.
bool InDateRange(double serial) {
  return std::isfinite(serial) && serial >= kMinDateSerial && serial < kMaxDateSerial;
}

std::string ShortDateText(const DateParts& p) {
  return std::to_string(p.month) + "/" + std::to_string(p.day) + "/" + std::to_string(p.year);
}

std::string TimeText(const DateParts& p) {
  const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  return std::to_string(h12) + ":" + Pad2(p.minute) + ":" + Pad2(p.second) + (p.hour < 12 ? " AM" : " PM");
}

// Other spellings split on '/': "A/P" gives "A" or "P", and "am/pm" keeps its own case.
std::string AmPmText(const std::string& spelling, bool pm) {
  if (spelling.size() == 4) return pm ? "PM" : "AM";  // AMPM: the locale's designators
  const std::size_t slash = spelling.find('/');
  return pm ? spelling.substr(slash + 1) : spelling.substr(0, slash);
}

// Before 1 March 1900 the spreadsheet keeps its own calendar, which WEEKDAY and DAY follow:
// serial 0 is "1900-01-00", 60 the 29 February 1900 that never was, and serial 1 a Sunday
// (the real 1 January 1900 was a Monday). From serial 61 on it is the real calendar.
bool BeforeMarch1900(double serial) { return serial >= 0 && serial < 61; }

// SplitSerial names day 0 as 1899-12-31; here serials from 0 up to 1 show the host's 1900-01-00
// instead and keep their time of day.
DateParts PartsOf(double serial) {
  DateParts p = SplitSerial(serial);
  if (serial >= 0 && serial < 1) {
    p.year = 1900;
    p.month = 1;
    p.day = 0;
  }
  return p;
}

int WeekdayOf(double serial) {
  if (!BeforeMarch1900(serial)) return Weekday(serial);
  // In the host calendar serial 1 gives (1 + 6) % 7 + 1 = 1, a Sunday, and serial 60 gives 4, as
  // WeekdayOfDay does. Negative serials use the real calendar.
  return static_cast<int>((static_cast<long long>(std::floor(serial)) + 6) % 7) + 1;
}

int DayOfYearOf(double serial) {
  // In the host calendar the serial is its own day of the year: serial 60 is day 60, and serial 0
  // is day 0.
  return BeforeMarch1900(serial) ? static_cast<int>(std::floor(serial)) : DayOfYear(serial);
}

int WeekOfYearOf(double serial) {
  // 1 January 1900 is a Sunday here, so week n starts on day 7n - 6.
  if (BeforeMarch1900(serial)) return std::max(0, DayOfYearOf(serial) - 1) / 7 + 1;
  return WeekOfYear(serial);
}

std::string RenderDate(const FmtSection& sec, double serial) {
  // A value no date can hold prints as a plain number.
  if (!InDateRange(serial)) return GeneralNumberText(serial);
  const DateParts p = PartsOf(serial);
  const int weekday = WeekdayOf(serial);
  std::string out;
  // Number tokens in a date section print their own characters, while Text and Fraction tokens
  // print nothing.
  for (const FmtToken& t : sec.tokens) {
    switch (t.kind) {
      case FmtKind::Literal: out += t.text; break;
      case FmtKind::Digit: out.push_back(t.ch); break;
      case FmtKind::Point: out.push_back('.'); break;
      case FmtKind::Comma: out.push_back(','); break;
      case FmtKind::Percent: out.push_back('%'); break;
      case FmtKind::Exponent:
        out.push_back(t.ch);
        out.push_back(t.sign);
        break;
      case FmtKind::General:
      case FmtKind::GeneralDate: out += GeneralDateText(serial); break;
      case FmtKind::Text:
      case FmtKind::Fraction: break;
      case FmtKind::Day: out += std::to_string(p.day); break;
      case FmtKind::Day2: out += Pad2(p.day); break;
      case FmtKind::DayAbbr: out += kDayNames[weekday - 1].substr(0, 3); break;
      case FmtKind::DayName: out += kDayNames[weekday - 1]; break;
      case FmtKind::ShortDate: out += ShortDateText(p); break;
      case FmtKind::LongDate:
        out += std::string(kDayNames[weekday - 1]) + ", " + std::string(kMonthNames[p.month - 1]) + " " +
               std::to_string(p.day) + ", " + std::to_string(p.year);
        break;
      case FmtKind::WeekdayNumber: out += std::to_string(weekday); break;
      case FmtKind::WeekOfYear: out += std::to_string(WeekOfYearOf(serial)); break;
      case FmtKind::Month: out += std::to_string(p.month); break;
      case FmtKind::Month2: out += Pad2(p.month); break;
      case FmtKind::MonthAbbr: out += kMonthNames[p.month - 1].substr(0, 3); break;
      case FmtKind::MonthName: out += kMonthNames[p.month - 1]; break;
      case FmtKind::MonthLetter: out += kMonthNames[p.month - 1].substr(0, 1); break;
      case FmtKind::Quarter: out += std::to_string((p.month - 1) / 3 + 1); break;
      case FmtKind::DayOfYear: out += std::to_string(DayOfYearOf(serial)); break;
      // Two-digit years take the last two digits: 2024 gives "24".
      case FmtKind::Year2: out += Pad2(p.year % 100); break;
      case FmtKind::Year4: out += std::to_string(p.year); break;
      case FmtKind::Hour:
      case FmtKind::Hour2: {
        int h = p.hour;
        // The section's twelveHour flag maps each hour token to 1 to 12, with 0 and 12 shown as
        // 12.
        if (sec.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        out += t.kind == FmtKind::Hour ? std::to_string(h) : Pad2(h);
        break;
      }
      case FmtKind::Minute: out += std::to_string(p.minute); break;
      case FmtKind::Minute2: out += Pad2(p.minute); break;
      case FmtKind::Second: out += std::to_string(p.second); break;
      case FmtKind::Second2: out += Pad2(p.second); break;
      case FmtKind::AmPm: out += AmPmText(t.text, p.hour >= 12); break;
      case FmtKind::LongTime: out += TimeText(p); break;
      case FmtKind::ElapsedHours:
      case FmtKind::ElapsedMinutes:
      case FmtKind::ElapsedSeconds: {
        // Elapsed units count from serial 0 over the whole value, days included: 1.5 gives 129600
        // seconds, so hours show 36.
        const long long secs = std::llround(serial * 86400.0);
        const long long div = t.kind == FmtKind::ElapsedHours ? 3600 : t.kind == FmtKind::ElapsedMinutes ? 60 : 1;
        // Whole units elapsed, rounded down also for negative spans.
        long long v = secs / div;
        // Division truncates toward zero, so -5400 seconds would give -1 hour; stepping down gives
        // -2, the floor.
        if (secs % div != 0 && secs < 0) --v;
        // The token's ch serves as the minimum digit count.
        out += PadTo(v, t.ch);
        break;
      }
    }
  }
  return out;
}

// The fraction p/q nearest to x >= 0 with q <= maxDen, by continued fractions (the last
// convergent within reach, or the semiconvergent past it when that is nearer).
void NearestFraction(double x, long long maxDen, long long& p, long long& q) {
  // p1/q1 is the latest convergent and p0/q0 the one before, seeded with 1/0 and 0/1. For 0.75 the
  // terms 0, 1 and 3 give 0/1, 1/1 and then 3/4.
  long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double r = x;
  for (int i = 0; i < 64; ++i) {
    const double a = std::floor(r);
    // Stops before a huge term can overflow the long long products.
    if (a > 1e15) break;
    const auto ai = static_cast<long long>(a);
    const long long p2 = ai * p1 + p0, q2 = ai * q1 + q0;
    if (q2 > maxDen) {
      // k is the largest multiplier whose semiconvergent still fits maxDen. For 0.14159 and maxDen
      // 9, the term 15 would give 15/106 and k = 1 gives 1/8, but 1/7 is nearer and stays.
      const long long k = (maxDen - q0) / q1;
      const long long ps = k * p1 + p0, qs = k * q1 + q0;
      if (std::fabs(x - static_cast<double>(ps) / static_cast<double>(qs)) <
          std::fabs(x - static_cast<double>(p1) / static_cast<double>(q1))) {
        p1 = ps;
        q1 = qs;
      }
      break;
    }
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const double f = r - a;
    // A negligible remainder means the current convergent is exact, and dividing by it would blow
    // up.
    if (f < 1e-12) break;
    r = 1.0 / f;
  }
  p = p1;
  q = q1;
}

// Digits of a part of a fraction padded for its placeholders: "?" pads with blanks (before a
// numerator, after a denominator, so that the slashes line up), "0" with zeros, "#" not at all.
std::string PadFractionPart(long long value, const std::string& placeholders, bool numerator) {
  std::string digits = std::to_string(value);
  std::string before, after;
  for (std::size_t i = digits.size(); i < placeholders.size(); ++i) {
    const char ph = placeholders[placeholders.size() - 1 - i];
    if (ph == '0') before.insert(before.begin(), '0');
    else if (ph == '?') (numerator ? before : after).push_back(' ');
  }
  before += digits;
  before += after;
  return before;
}

// A fraction section ("# ?/?", "?/8") for x >= 0: whole part (when the code has one) and the
// nearest fraction with as many denominator digits as placeholders, or the fixed denominator.
std::string RenderFraction(const FmtSection& sec, double x, bool& shownZero) {
  const bool hasWhole = sec.intDigits > 0;
  // Without whole placeholders the whole part folds into the numerator: 2.75 under "?/?" gives
  // 11/4, under "# ?/?" it gives 2 and 3/4.
  double whole = hasWhole ? std::floor(x) : 0.0;
  const double part = x - whole;
  long long num = 0, den = 1;
  if (sec.fixedDenominator > 0) {
    den = sec.fixedDenominator;
    // The numerator is rounded and not reduced: 0.3 under "?/8" gives llround(2.4) = 2, so 2/8.
    num = std::llround(part * static_cast<double>(den));
  } else {
    long long maxDen = 1;
    for (std::size_t i = 0; i < sec.denominator.size() && i < 7; ++i) maxDen *= 10;
    NearestFraction(part, std::max(1LL, maxDen - 1), num, den);
  }
  // Rounding can reach a whole unit, as 2.99 under "# ?/8" gives 8/8; it then carries into the
  // whole part.
  if (hasWhole && num == den) {
    whole += 1.0;
    num = 0;
  }
  shownZero = whole == 0 && num == 0;
  std::string fractionText = PadFractionPart(num, sec.numerator, true);
  fractionText += '/';
  fractionText += PadFractionPart(den, sec.denominator, false);
  // A zero fraction beside a whole part is blanked to its width, so the columns still line up.
  if (hasWhole && num == 0) fractionText.assign(fractionText.size(), ' ');  // "3    "
  std::string wholeText;
  if (whole != 0 || num == 0) {
    // The whole part is rounded to an integer from its 15 significant digits and zero-filled past
    // them, as the number form does.
    DecimalDigits d = ToDecimalDigits(whole, 15);
    RoundDecimalDigits(d, 0, false);
    if (!d.IsZero() && d.point > 0) {
      wholeText = d.digits.substr(0, static_cast<std::size_t>(d.point));
      if (wholeText.size() < static_cast<std::size_t>(d.point)) wholeText.append(static_cast<std::size_t>(d.point) - wholeText.size(), '0');
    }
  }
  // Nothing else would show, so a lone 0 stands for the value.
  if (wholeText.empty() && num == 0) wholeText = "0";
  std::string out;
  bool wholeDone = false;
  for (const FmtToken& t : sec.tokens) {
    switch (t.kind) {
      case FmtKind::Literal: out += t.text; break;
      case FmtKind::Digit: {
        // Only the first digit placeholder prints the whole part; any later one is skipped.
        if (wholeDone) break;
        wholeDone = true;
        std::string shown = wholeText;
        if (static_cast<int>(shown.size()) < sec.forcedWidth) shown.insert(0, static_cast<std::size_t>(sec.forcedWidth) - shown.size(), '0');
        if (sec.grouping) {
          // Commas go in every three digits from the right, working leftward so that earlier
          // positions stay valid: 1234567 gives 1,234,567.
          for (int i = static_cast<int>(shown.size()) - 3; i > 0; i -= 3) shown.insert(static_cast<std::size_t>(i), 1, ',');
        }
        out += shown;
        break;
      }
      case FmtKind::Fraction: out += fractionText; break;
      case FmtKind::Percent: out.push_back('%'); break;
      default: break;
    }
  }
  return out;
}

// Renders a number section for x >= 0. shownZero tells whether every digit shown is zero.
std::string RenderNumber(const FmtSection& sec, double x, bool& shownZero) {
  // Each % multiplies by 100 and each scaling comma divides by 1000, all before rounding.
  for (int i = 0; i < sec.percents; ++i) x *= 100.0;
  for (int i = 0; i < sec.scaleCommas; ++i) x /= 1000.0;
  shownZero = false;
  if (!std::isfinite(x)) return GeneralNumberText(x);
  if (sec.fraction) return RenderFraction(sec, x, shownZero);
  const double unrounded = x;

  DecimalDigits d = ToDecimalDigits(x, 15);
  long long exponent = 0;
  if (sec.hasExponent) {
    // n is the count of whole placeholders, at least 1; the exponent is chosen so that the
    // mantissa keeps at most n whole digits.
    const int n = sec.intDigits > 0 ? sec.intDigits : 1;
    // With "#" in the whole part the exponent is a multiple of its width ("##0.0E+0").
    const bool engineering = !sec.intAllZero && n > 1;
    DecimalDigits m = d;
    if (!d.IsZero()) {
      const long long p = d.point;
      if (engineering) {
        const long long q = p - 1;
        // The exponent is the multiple of n at or below point - 1. 12345 under "##0.0E+0" gives 3
        // and 12.3E+3, and 0.5 gives -3 and 500.0E-3.
        exponent = (q >= 0 ? q / n : -((-q + n - 1) / n)) * n;
      } else {
        // 12345 under "0.00E+00" has point 5, so the exponent is 4 and the mantissa 1.2345, shown
        // as 1.23E+04.
        exponent = p - n;
      }
      for (int attempt = 0; attempt < 3; ++attempt) {
        m = d;
        m.point = static_cast<int>(p - exponent);
        RoundDecimalDigits(m, sec.decDigits, false);
        // Rounding may add a digit: 9.996 under "0.00E+00" becomes "1" with point 2. The exponent
        // then grows and the digits are rounded again, giving 1.00E+01.
        if (m.IsZero() || m.point <= n) break;
        exponent += engineering ? n : 1;  // rounding carried into one more digit
      }
    }
    d = m;
  } else {
    // Format rounds the decimal digits half away from zero, as VB and the host show numbers.
    RoundDecimalDigits(d, sec.decDigits, false);
  }
  shownZero = d.IsZero();

  std::string whole;
  // Whole digits are those before the point, zero-filled when the digits run out: "12" with point
  // 4 gives "1200".
  if (!d.IsZero() && d.point > 0) {
    const auto point = static_cast<std::size_t>(d.point);
    whole = d.digits.substr(0, point);
    if (whole.size() < point) whole.append(point - whole.size(), '0');
  }
  std::string frac(static_cast<std::size_t>(sec.decDigits), '0');
  // Decimal i is digit point + i, and positions before the first digit or after the last are
  // zeros. So 0.05, with digits "5" and point -1, gives "05" for two decimals.
  for (int i = 0; i < sec.decDigits; ++i) {
    const long long j = static_cast<long long>(d.point) + i;
    if (!d.IsZero() && j >= 0 && j < static_cast<long long>(d.digits.size())) {
      frac[static_cast<std::size_t>(i)] = d.digits[static_cast<std::size_t>(j)];
    }
  }

  // Trailing zeros of the fraction: "#" shows nothing, "?" a blank, "0" the zero.
  std::string fracChars;
  bool inExp = false;
  for (const FmtToken& t : sec.tokens) {
    if (t.kind == FmtKind::Exponent) inExp = true;
    // Placeholder characters of the decimals in order, indexed in step with frac.
    if (t.kind == FmtKind::Digit && t.position == 0 && !inExp) fracChars.push_back(t.ch);
  }
  std::string fracShow(frac.size(), '\0');
  bool trailing = true;
  // The scan runs from the right and stops at the first non-zero digit or "0" placeholder, so only
  // trailing zeros change: 0.5 under "0.0#" shows "0.5".
  for (std::size_t i = frac.size(); i-- > 0;) {
    if (trailing && frac[i] == '0' && fracChars[i] != '0') {
      fracShow[i] = fracChars[i] == '?' ? ' ' : '\0';
    } else {
      trailing = false;
      fracShow[i] = frac[i];
    }
  }

  // The whole digits are left-filled with zeros up to forcedWidth, so 5 with a forcedWidth of 3
  // prints "005".
  const int width = static_cast<int>(whole.size()) > sec.forcedWidth ? static_cast<int>(whole.size()) : sec.forcedWidth;
  const std::string full = std::string(static_cast<std::size_t>(width) - whole.size(), '0') + whole;
  std::string out;
  // p is the digit's place counted from the ones (1). A grouping comma follows places 4, 7, 10 and
  // so on, so 1234567 prints 1,234,567.
  auto emitDigit = [&](int p) {
    out.push_back(full[static_cast<std::size_t>(width - p)]);
    if (sec.grouping && p > 1 && (p - 1) % 3 == 0) out.push_back(',');
  };
  auto emitWhole = [&](int downTo) {
    for (int p = width; p > downTo; --p) emitDigit(p);
  };

  std::size_t fracIndex = 0;
  inExp = false;
  // With no whole placeholders, as in ".00", the whole part is still pending and the point prints
  // it.
  bool wholeDone = sec.intDigits > 0;
  for (const FmtToken& t : sec.tokens) {
    switch (t.kind) {
      case FmtKind::Literal: out += t.text; break;
      case FmtKind::Digit:
        if (inExp) break;
        if (t.position > 0) {
          // Digits beyond the placeholders go in front of the first one.
          if (t.position == sec.intDigits) emitWhole(sec.intDigits);
          if (t.position <= width) {
            emitDigit(t.position);
          } else if (t.ch == '?') {
            out.push_back(' ');
          }
        } else if (fracIndex < fracShow.size()) {
          if (fracShow[fracIndex] != '\0') out.push_back(fracShow[fracIndex]);
          ++fracIndex;
        }
        break;
      case FmtKind::Point:
        if (!wholeDone) {  // ".00": the whole part still shows before the point
          emitWhole(0);
          wholeDone = true;
        }
        out.push_back('.');
        break;
      case FmtKind::Comma: break;
      case FmtKind::Percent: out.push_back('%'); break;
      case FmtKind::Exponent: {
        out.push_back(t.ch);
        // A minus always shows for a negative exponent, and a plus only for the "+" form.
        if (exponent < 0) {
          out.push_back('-');
        } else if (t.sign == '+') {
          out.push_back('+');
        }
        // The exponent's magnitude is padded to expMinDigits.
        out += PadTo(exponent < 0 ? -exponent : exponent, sec.expMinDigits);
        inExp = true;
        break;
      }
      case FmtKind::General:
      case FmtKind::Text:
      case FmtKind::Fraction:
        // These tokens show the general form of the value, unrounded but after % and comma
        // scaling.
        out += GeneralNumberText(unrounded);
        shownZero = unrounded == 0;
        break;
      default: break;  // date parts never reach a number section
    }
  }
  return out;
}

std::string FormatNumber(double value, const FormatCode& code) {
  const auto& sections = code.Sections();
  const FmtSection& first = sections.front();
  // A date first section formats the whole value, sign included, and no other section is
  // consulted.
  if (first.isDate) return RenderDate(first, value);
  std::size_t index = 0;
  bool minus = false;
  if (value < 0) {
    // -1.5 under "0.00;(0.00)" gives "(1.50)"; without a usable second section the first one gets
    // a leading minus.
    if (sections.size() >= 2 && !sections[1].empty) {
      index = 1;  // the section shows the sign itself
    } else {
      minus = true;
    }
  } else if (value == 0 && sections.size() >= 3 && !sections[2].empty) {
    // Zero uses the third section only when it exists and is not empty; otherwise the first
    // section applies.
    index = 2;
  }
  const FmtSection& sec = sections[index];
  // A later section can itself be a date section.
  if (sec.isDate) return RenderDate(sec, value);
  bool shownZero = false;
  std::string out = RenderNumber(sec, std::fabs(value), shownZero);
  // A negative value that shows as zero gets no sign ("0.00", not "-0.00").
  if (minus && !shownZero) out.insert(out.begin(), '-');
  return out;
}

std::string FormatText(const std::string& text, const FormatCode& code) {
  const auto& sections = code.Sections();
  const FmtSection* sec = nullptr;
  // With four sections the fourth is the text section. With fewer, only a first section holding
  // "@" applies, and otherwise the text passes through unchanged.
  if (sections.size() >= 4) {
    sec = &sections[3];  // the text section, shown even when it has no "@"
  } else if (sections.front().hasText) {
    sec = &sections.front();
  }
  if (sec == nullptr) return text;
  std::string out;
  // Only "@" and literals print; digit and date tokens are dropped for text.
  for (const FmtToken& t : sec->tokens) {
    if (t.kind == FmtKind::Text) {
      out += text;
    } else if (t.kind == FmtKind::Literal) {
      out += t.text;
    }
  }
  return out;
}

}  // namespace

std::string Format(double value, std::string_view code) {
  const std::string_view c = TrimView(code);
  // Non-finite values never reach a format code.
  if (!std::isfinite(value) || IsGeneral(c)) return GeneralNumberText(value);
  if (EqualsNoCase(c, "general date")) return InDateRange(value) ? GeneralDateText(value) : GeneralNumberText(value);
  // Named booleans show their first word for any non-zero value, so "yes/no" turns 0.5 into "Yes"
  // and 0 into "No".
  if (const Named* n = FindNamed(c, std::begin(kNamedBooleans), std::end(kNamedBooleans))) {
    const std::size_t semi = n->code.find(';');
    return std::string(value != 0 ? n->code.substr(0, semi) : n->code.substr(semi + 1));
  }
  // Other named formats resolve to their en-US code and format as that code would.
  if (const Named* n = FindNamed(c, std::begin(kNamedCodes), std::end(kNamedCodes))) {
    return FormatNumber(value, *FormatCode::Get(n->code));
  }
  return FormatNumber(value, *FormatCode::Get(code));
}

std::string Format(const Variant& value, std::string_view code) {
  const std::string_view c = TrimView(code);
  switch (value.Type()) {
    // Empty prints nothing and an error prints its error text, whatever the code.
    case VarType::Empty: return std::string();
    case VarType::Error: return std::string(ErrorText(value.Error()));
    case VarType::Boolean:
      if (IsGeneral(c)) return value.Bool() ? "True" : "False";
      return Format(value.Number(), code);
    case VarType::Date:
      if (c.empty() || EqualsNoCase(c, "general") || EqualsNoCase(c, "general date")) {
        return InDateRange(value.Number()) ? GeneralDateText(value.Number()) : GeneralNumberText(value.Number());
      }
      return Format(value.Number(), code);
    case VarType::Double:
    case VarType::Currency:
      // Under the general form a Currency prints through DisplayText rather than through its
      // double.
      if (value.IsCurrency() && IsGeneral(c)) return DisplayText(value);  // exact amount
      return Format(value.Number(), code);
    case VarType::String: {
      // Numeric text formats as its number, so "12" under "0.00" gives "12.00"; other text stays
      // as is under the general form.
      if (const auto number = ParseNumber(value.Text())) return Format(*number, code);
      if (IsGeneral(c)) return value.Text();
      // Under a date code, text that reads as a date formats as that date; anything else goes to
      // the text section.
      if (IsDateFormatCode(c)) {
        if (const auto serial = ToDateSerial(value)) return Format(*serial, code);
      }
      return FormatText(value.Text(), *FormatCode::Get(code));
    }
  }
  return std::string();
}

// Follows the same order of checks as Format for a double and judges only the first section, as
// FormatNumber does for its date branch.
bool IsDateFormatCode(std::string_view code) {
  const std::string_view c = TrimView(code);
  if (IsGeneral(c)) return false;
  if (EqualsNoCase(c, "general date")) return true;
  if (FindNamed(c, std::begin(kNamedBooleans), std::end(kNamedBooleans))) return false;
  if (const Named* n = FindNamed(c, std::begin(kNamedCodes), std::end(kNamedCodes))) {
    return FormatCode::Get(n->code)->Sections().front().isDate;
  }
  return FormatCode::Get(code)->Sections().front().isDate;
}

}  // namespace tf
