/*
 * Converts between the language's date serials and civil dates, times and texts. SplitSeconds
 * splits a serial into a whole day and a non-negative count of seconds. SplitDate, DayNumber,
 * TimeOfDay, WeekdayOf and DateText all build on it, so they round to the same whole second.
 * ParseDate works in three passes: it breaks the text into tokens, takes out at most one time
 * group, and reads the remaining numbers and names as a date. The parser and the text makers read
 * Locale::Active() on each call, so their results follow whichever locale is active at that
 * moment. Civil-date arithmetic comes from the base CivilDate routines, moved to the 1899-12-30
 * origin.
 */
#include "script/vbs/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/CivilDate.h"
#include "script/vbs/Locale.h"

namespace tf::vbs {

namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kEpochShift = kDaysTo18991230;

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The timeline position of a serial: day number plus a positive time fraction.
void SplitSeconds(double serial, std::int64_t& day, std::int64_t& seconds) {
  // Truncating toward zero and taking the absolute fraction puts the sign on the day alone. For
  // example, -1.25 gives day -1 and fraction 0.25, which is 21600 seconds, or 06:00.
  double whole = std::trunc(serial);
  double frac = std::fabs(serial - whole);
  day = static_cast<std::int64_t>(whole);
  seconds = std::llround(frac * 86400.0);
  // Rounding can reach a full day: 0.999999 × 86400 rounds to 86400, which becomes second 0 of the
  // next day number.
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
}

// Folds only ASCII letters, so names with other letters match only when their case is exact.
char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

// True when the word is a case-blind prefix of the name and at least minLen long. With minLen 3,
// "sep" and "Sept" match "September" but "se" does not; with minLen 1, "p" matches "pm".
bool WordIs(std::u16string_view word, const char* name, std::size_t minLen) {
  std::size_t n = 0;
  while (name[n]) ++n;
  if (word.size() < minLen || word.size() > n) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(word[i]) != Lower(static_cast<char16_t>(name[i]))) return false;
  return true;
}

// A word naming a month or day in the locale's language: the whole name, its short form
// without a final ".", or a beginning of the name of three letters or more.
bool WordIs(std::u16string_view word, std::u16string_view name, std::u16string_view shortName) {
  // Equal length and equal letters, ignoring ASCII case.
  auto same = [](std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
  };
  // Dropping a final "." lets a short form such as "Jan." match the word "jan", because the
  // tokenizer never puts "." inside a word.
  if (!shortName.empty() && shortName.back() == u'.') shortName.remove_suffix(1);
  return same(word, shortName) || (word.size() >= 3 && word.size() <= name.size() && same(word, name.substr(0, word.size())));
}

// Code units from 0xC0 up count as letters, so accented locale names stay one word token.
bool IsWordChar(char16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0; }

// Pads to two digits when asked: 5 gives "05", 2024 stays "2024".
std::u16string Number(int value, bool pad) {
  char buf[16];
  std::snprintf(buf, sizeof buf, pad ? "%02d" : "%d", value);
  return Ascii(buf);
}

// Number tokens keep how many digits were written, because "0024" (4 digits) is read as a year
// while "24" is not. The word is a view into the parsed text and lives only as long as that text.
struct DateToken {
  enum Kind { Number, Word, Colon, Slash, Dash, Comma, Dot } kind;
  std::int64_t number = 0;
  int digits = 0;
  std::u16string_view word;
};

}  // namespace

// Subtracts the base routine's count for 1899-12-30 so that day comes out as 0; CivilFromDays adds
// the same shift back.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) { return tf::DaysFromCivil(y, m, d) - kEpochShift; }

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const CivilDay c = tf::CivilFromDays(days + kEpochShift);
  year = static_cast<int>(c.year);
  month = c.month;
  day = c.day;
}

bool MakeDate(double year, double month, double day, double& serial) {
  // The negated form also rejects NaN, since every comparison with NaN is false. The bounds keep
  // the integer casts and y * 12 within range.
  if (!(std::fabs(year) < 1e6 && std::fabs(month) < 1e7 && std::fabs(day) < 1e8)) return false;
  std::int64_t y = static_cast<std::int64_t>(year);
  std::int64_t m = static_cast<std::int64_t>(month);
  std::int64_t d = static_cast<std::int64_t>(day);
  // Two-digit years follow the same window as dates in texts: 0-29 are 2000-2029, 30-99 are
  // 1930-1999.
  if (y >= 0 && y < 100) y += y < 30 ? 2000 : 1900;
  // Counting months from year 0 makes month overflow roll into the year. For example, 2024 with
  // month 13 gives ny 2025 and nm 1, and month 0 gives 2023 and 12.
  std::int64_t months = y * 12 + (m - 1);
  // Floor division, so negative month totals still give a month from 1 to 12.
  std::int64_t ny = months >= 0 ? months / 12 : -((-months + 11) / 12);
  int nm = static_cast<int>(months - ny * 12) + 1;
  // Days roll over by offsetting from the 1st: day 0 is the day before the 1st, and day 32 of
  // January is February 1.
  std::int64_t days = DaysFromCivil(ny, nm, 1) + (d - 1);
  serial = static_cast<double>(days);
  // The serial is written even when the range check then returns false.
  return IsValidDate(serial);
}

double MakeTime(double hour, double minute, double second) {
  // Nothing is normalised: 25 hours gives about 1.0417, and negative parts give a negative
  // fraction.
  double secs = hour * 3600.0 + minute * 60.0 + second;
  return secs / 86400.0;
}

double CombineDateTime(double dayNumber, double time) {
  // Day 0 and later add the time; earlier days subtract it, so day -1 with 0.25 gives -1.25, which
  // SplitSeconds reads back as 1899-12-29 06:00.
  return dayNumber >= 0 ? dayNumber + time : dayNumber - time;
}

DateTimeParts SplitDate(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  DateTimeParts p;
  CivilFromDays(day, p.year, p.month, p.day);
  // The seconds are below 86400, so the hour stays within 0 to 23.
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

double DayNumber(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  return static_cast<double>(day);
}

double TimeOfDay(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  return static_cast<double>(secs) / 86400.0;
}

int WeekdayOf(double serial) {
  // 1899-12-30 was a Saturday (7).
  std::int64_t day = static_cast<std::int64_t>(DayNumber(serial));
  // The second modulo corrects C++'s negative remainders. Day 0 gives 6 (Saturday, 7), and day -1
  // gives 5 (Friday, 6).
  std::int64_t w = ((day + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(w) + 1;
}

bool IsValidDate(double serial) {
  // The slack below the minimum admits times on the first allowed day, which lie below it under
  // the sign rule: 100-01-01 12:00 is -657434.5.
  return std::isfinite(serial) && serial >= kMinDateSerial - 0.99999 && serial <= kMaxDateSerial;
}

bool ParseDate(std::u16string_view text, double& serial) {
  // Tokens first.
  std::vector<DateToken> toks;
  std::size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c >= '0' && c <= '9') {
      std::int64_t n = 0;
      int digits = 0;
      // Every digit is counted, but only nine are accumulated, so n cannot overflow; a tenth digit
      // rejects the text below.
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (digits < 9) n = n * 10 + (text[i] - '0');
        ++digits;
        ++i;
      }
      if (digits > 9) return false;
      toks.push_back({DateToken::Number, n, digits, {}});
    } else if (IsWordChar(c)) {
      std::size_t s = i;
      while (i < text.size() && IsWordChar(text[i])) ++i;
      toks.push_back({DateToken::Word, 0, 0, text.substr(s, i - s)});
    } else if (c == ':') {
      toks.push_back({DateToken::Colon, 0, 0, {}});
      ++i;
    } else if (c == '/') {
      toks.push_back({DateToken::Slash, 0, 0, {}});
      ++i;
    } else if (c == '-') {
      toks.push_back({DateToken::Dash, 0, 0, {}});
      ++i;
    } else if (c == ',') {
      toks.push_back({DateToken::Comma, 0, 0, {}});
      ++i;
    } else if (c == '.') {
      toks.push_back({DateToken::Dot, 0, 0, {}});
      ++i;
    } else {
      // Any other character, such as "#" or "+", means the text is not a date.
      return false;
    }
  }
  if (toks.empty()) return false;

  // Then the time: h:mm[:ss] with an optional AM/PM, or h AM/PM.
  bool haveTime = false;
  int hour = 0, minute = 0, second = 0;
  std::vector<DateToken> rest;
  for (std::size_t k = 0; k < toks.size(); ++k) {
    const DateToken& t = toks[k];
    bool isTime = false;
    std::size_t end = k;
    std::int64_t parts[3] = {0, 0, 0};
    int count = 0;
    if (t.kind == DateToken::Number) {
      parts[count++] = t.number;
      end = k + 1;
      // A time is a number followed by up to two ":number" groups (h:mm:ss). Parts that are not
      // given stay 0.
      while (count < 3 && end + 1 < toks.size() && toks[end].kind == DateToken::Colon &&
             toks[end + 1].kind == DateToken::Number) {
        parts[count++] = toks[end + 1].number;
        end += 2;
      }
      if (count >= 2) isTime = true;
      int ampm = 0;
      if (end < toks.size() && toks[end].kind == DateToken::Word) {
        // With minLen 1 and at most two letters, "a", "am", "p" and "pm" are accepted in any case.
        if (WordIs(toks[end].word, "am", 1) && toks[end].word.size() <= 2) ampm = 1;
        if (WordIs(toks[end].word, "pm", 1) && toks[end].word.size() <= 2) ampm = 2;
      }
      if (ampm) {
        isTime = true;
        ++end;
      }
      if (isTime) {
        // Only one time group is allowed per text.
        if (haveTime) return false;
        haveTime = true;
        std::int64_t h = parts[0];
        if (ampm) {
          // With AM or PM the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12, and 1 PM
          // becomes 13.
          if (h < 1 || h > 12) return false;
          if (h == 12) h = 0;
          if (ampm == 2) h += 12;
        }
        if (h > 23 || parts[1] > 59 || parts[2] > 59) return false;
        hour = static_cast<int>(h);
        minute = static_cast<int>(parts[1]);
        second = static_cast<int>(parts[2]);
        // The loop's ++k then resumes right after the last token the time used.
        k = end - 1;
        continue;
      }
    }
    // Numbers outside a time, words and separators are left for the date pass.
    rest.push_back(t);
  }

  // What is left is the date: numbers, at most one month name, weekday names, separators. Names
  // may be English or in the locale's language; "." separates only where the locale writes
  // dates so (31.12.2024 in de-DE).
  const Locale& locale = Locale::Active();
  std::vector<DateToken> nums;
  int month = 0;
  for (const DateToken& t : rest) {
    if (t.kind == DateToken::Number) {
      nums.push_back(t);
    } else if (t.kind == DateToken::Word) {
      int found = 0;
      for (int m = 0; m < 12 && !found; ++m)
        if (WordIs(t.word, kMonths[m], 3) || WordIs(t.word, locale.months[m], locale.monthsShort[m])) found = m + 1;
      if (found) {
        // A second month name rejects the text.
        if (month) return false;
        month = found;
        continue;
      }
      bool weekday = false;
      for (int d = 0; d < 7 && !weekday; ++d)
        if (WordIs(t.word, kDays[d], 3) || WordIs(t.word, locale.days[d], locale.daysShort[d])) weekday = true;
      // Weekday names are accepted and ignored; the day they name is never compared with the date.
      if (!weekday) return false;
    } else if (t.kind == DateToken::Colon || (t.kind == DateToken::Dot && locale.dateSeparator != u'.')) {
      return false;
    }
  }
  const bool dayFirst = locale.order == Locale::DateOrder::DayMonthYear;
  std::int64_t year = -1, mon = -1, day = -1;
  int yearDigits = 4;
  // A year is three or more written digits or a value over 31.
  auto yearLike = [](const DateToken& t) { return t.digits >= 3 || t.number > 31; };
  auto setYear = [&](const DateToken& t) {
    year = t.number;
    yearDigits = t.digits;
  };
  auto currentYear = [] { return SplitDate(NowSerial()).year; };
  // With a month name, one number is either a year (giving the 1st of the month) or a day in the
  // current year. For example, "March 2024" is 2024-03-01 and "March 5" is March 5 of this year.
  // With two numbers, the year may come first or last.
  if (month) {
    mon = month;
    if (nums.size() == 1) {
      if (yearLike(nums[0])) {
        setYear(nums[0]);
        day = 1;
      } else {
        day = nums[0].number;
        year = currentYear();
      }
    } else if (nums.size() == 2) {
      if (yearLike(nums[0])) {
        setYear(nums[0]);
        day = nums[1].number;
      } else {
        day = nums[0].number;
        setYear(nums[1]);
      }
    } else {
      return false;
    }
  } else if (nums.size() == 3) {
    // Three numbers: a leading year means y/m/d; otherwise the locale's order applies. An
    // impossible month swaps with the day, so in en-US "31/1/2024" becomes 31 January.
    if (yearLike(nums[0])) {
      setYear(nums[0]);
      mon = nums[1].number;
      day = nums[2].number;
    } else {
      mon = nums[dayFirst ? 1 : 0].number;
      day = nums[dayFirst ? 0 : 1].number;
      setYear(nums[2]);
      if (mon > 12 && day <= 12) std::swap(mon, day);
    }
  } else if (nums.size() == 2) {
    // Two numbers are month and year when either looks like a year, giving day 1; otherwise they
    // are day and month in the current year.
    if (yearLike(nums[1])) {
      mon = nums[0].number;
      setYear(nums[1]);
      day = 1;
    } else if (yearLike(nums[0])) {
      setYear(nums[0]);
      mon = nums[1].number;
      day = 1;
    } else {
      mon = nums[dayFirst ? 1 : 0].number;
      day = nums[dayFirst ? 0 : 1].number;
      if (mon > 12 && day <= 12) std::swap(mon, day);
      year = currentYear();
    }
  } else if (nums.empty() && haveTime) {
    // A time alone has day 0, so the serial is just the fraction.
    serial = MakeTime(hour, minute, second);
    return true;
  } else {
    return false;
  }
  // Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
  if (yearDigits <= 2) year += year < 30 ? 2000 : 1900;
  // A year written with three digits is not widened, so "099" is rejected here.
  if (year < 100 || year > 9999 || mon < 1 || mon > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(mon)))
    return false;
  double d = static_cast<double>(DaysFromCivil(year, static_cast<int>(mon), static_cast<int>(day)));
  serial = CombineDateTime(d, MakeTime(hour, minute, second));
  return true;
}

std::u16string ShortDateText(double serial) {
  // In the locale's order and with its separator: 1/2/2024 (en-US), 02.01.2024 (de-DE).
  const Locale& locale = Locale::Active();
  const DateTimeParts p = SplitDate(serial);
  const std::u16string day = Number(p.day, locale.padDayMonth);
  const std::u16string month = Number(p.month, locale.padDayMonth);
  char buf[16];
  // The year always has at least four digits: year 100 prints as "0100".
  std::snprintf(buf, sizeof buf, "%04d", p.year);
  const std::u16string year = Ascii(buf);
  const std::u16string sep(1, locale.dateSeparator);
  switch (locale.order) {
    case Locale::DateOrder::DayMonthYear: return day + sep + month + sep + year;
    case Locale::DateOrder::YearMonthDay: return year + sep + month + sep + day;
    // Month/day/year is also what any order not listed here gets, after the switch.
    case Locale::DateOrder::MonthDayYear: break;
  }
  return month + sep + day + sep + year;
}

std::u16string LongTimeText(double serial) {
  const Locale& locale = Locale::Active();
  DateTimeParts p = SplitDate(serial);
  char buf[32];
  if (locale.hour12) {
    // Hour 0 shows as 12 AM, and hour 13 as 1 PM.
    int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
  } else {
    std::snprintf(buf, sizeof buf, locale.padHour ? "%02d:%02d:%02d" : "%d:%02d:%02d", p.hour, p.minute, p.second);
  }
  return Ascii(buf);
}

std::u16string ShortTimeText(double serial) {
  DateTimeParts p = SplitDate(serial);
  char buf[16];
  // Always 24-hour with two-digit hour and minute and no seconds, whatever the locale.
  std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute);
  return Ascii(buf);
}

std::u16string LongDateText(double serial) {
  // The locale's long date pattern: dddd weekday, d or dd day, MMMM month, yyyy year, 'text'.
  const Locale& locale = Locale::Active();
  const DateTimeParts p = SplitDate(serial);
  const std::u16string_view pattern = locale.longDate;
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == u'\'') {
      // Quoted text is copied as written. A missing closing quote runs to the end, and i then
      // lands past the end, which stops the loop; "''" adds nothing.
      const std::size_t close = pattern.find(u'\'', i + 1);
      const std::size_t end = close == std::u16string_view::npos ? pattern.size() : close;
      out += pattern.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // Four or more letters give a name; two or three give a padded number, so "ddd" is a padded
    // day, not an abbreviation. Any run of y gives the full year.
    if (c == u'd') out += run >= 4 ? locale.days[WeekdayOf(serial) - 1] : Number(p.day, run >= 2);
    else if (c == u'M') out += run >= 4 ? locale.months[p.month - 1] : Number(p.month, run >= 2);
    else if (c == u'y') out += Number(p.year, true);
    else out.append(run, c);
    i += run;
  }
  return out;
}

std::u16string DateText(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  // Day 0 shows only the time, even at midnight ("12:00:00 AM" in en-US); a whole day with no
  // seconds shows only the date.
  if (day == 0) return LongTimeText(serial);
  if (secs == 0) return ShortDateText(serial);
  return ShortDateText(serial) + u" " + LongTimeText(serial);
}

std::u16string MonthNameText(int month, bool abbreviate) {
  // Out-of-range numbers give empty text rather than an error.
  if (month < 1 || month > 12) return {};
  const Locale& locale = Locale::Active();
  return abbreviate ? locale.monthsShort[month - 1] : locale.months[month - 1];
}

std::u16string WeekdayNameText(int weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) return {};
  const Locale& locale = Locale::Active();
  return abbreviate ? locale.daysShort[weekday - 1] : locale.days[weekday - 1];
}

double NowSerial() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Local time from localtime_r, in whole seconds.
  localtime_r(&t, &tm);
  double day = static_cast<double>(DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
  return day + MakeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

double SecondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The sub-second part comes from the clock's microseconds and is added to the local whole
  // seconds.
  double frac = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

}  // namespace tf::vbs
