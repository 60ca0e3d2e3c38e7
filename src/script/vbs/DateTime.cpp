#include "script/vbs/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/CivilDate.h"

namespace tf::vbs {

namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kEpochShift = kDaysTo18991230;

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The timeline position of a serial: day number plus a positive time fraction.
void SplitSeconds(double serial, std::int64_t& day, std::int64_t& seconds) {
  double whole = std::trunc(serial);
  double frac = std::fabs(serial - whole);
  day = static_cast<std::int64_t>(whole);
  seconds = std::llround(frac * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    day += 1;
  }
}

char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

bool WordIs(std::u16string_view word, const char* name, std::size_t minLen) {
  std::size_t n = 0;
  while (name[n]) ++n;
  if (word.size() < minLen || word.size() > n) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Lower(word[i]) != Lower(static_cast<char16_t>(name[i]))) return false;
  return true;
}

struct DateToken {
  enum Kind { Number, Word, Colon, Slash, Dash, Comma, Dot } kind;
  std::int64_t number = 0;
  int digits = 0;
  std::u16string_view word;
};

}  // namespace

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) { return tf::DaysFromCivil(y, m, d) - kEpochShift; }

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const CivilDay c = tf::CivilFromDays(days + kEpochShift);
  year = static_cast<int>(c.year);
  month = c.month;
  day = c.day;
}

bool MakeDate(double year, double month, double day, double& serial) {
  if (!(std::fabs(year) < 1e6 && std::fabs(month) < 1e7 && std::fabs(day) < 1e8)) return false;
  std::int64_t y = static_cast<std::int64_t>(year);
  std::int64_t m = static_cast<std::int64_t>(month);
  std::int64_t d = static_cast<std::int64_t>(day);
  if (y >= 0 && y < 100) y += 1900;
  std::int64_t months = y * 12 + (m - 1);
  std::int64_t ny = months >= 0 ? months / 12 : -((-months + 11) / 12);
  int nm = static_cast<int>(months - ny * 12) + 1;
  std::int64_t days = DaysFromCivil(ny, nm, 1) + (d - 1);
  serial = static_cast<double>(days);
  return IsValidDate(serial);
}

double MakeTime(double hour, double minute, double second) {
  double secs = hour * 3600.0 + minute * 60.0 + second;
  return secs / 86400.0;
}

double CombineDateTime(double dayNumber, double time) {
  return dayNumber >= 0 ? dayNumber + time : dayNumber - time;
}

DateTimeParts SplitDate(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  DateTimeParts p;
  CivilFromDays(day, p.year, p.month, p.day);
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
  std::int64_t w = ((day + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(w) + 1;
}

bool IsValidDate(double serial) {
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
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (digits < 9) n = n * 10 + (text[i] - '0');
        ++digits;
        ++i;
      }
      if (digits > 9) return false;
      toks.push_back({DateToken::Number, n, digits, {}});
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      std::size_t s = i;
      while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) ++i;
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
      while (count < 3 && end + 1 < toks.size() && toks[end].kind == DateToken::Colon &&
             toks[end + 1].kind == DateToken::Number) {
        parts[count++] = toks[end + 1].number;
        end += 2;
      }
      if (count >= 2) isTime = true;
      int ampm = 0;
      if (end < toks.size() && toks[end].kind == DateToken::Word) {
        if (WordIs(toks[end].word, "am", 1) && toks[end].word.size() <= 2) ampm = 1;
        if (WordIs(toks[end].word, "pm", 1) && toks[end].word.size() <= 2) ampm = 2;
      }
      if (ampm) {
        isTime = true;
        ++end;
      }
      if (isTime) {
        if (haveTime) return false;
        haveTime = true;
        std::int64_t h = parts[0];
        if (ampm) {
          if (h < 1 || h > 12) return false;
          if (h == 12) h = 0;
          if (ampm == 2) h += 12;
        }
        if (h > 23 || parts[1] > 59 || parts[2] > 59) return false;
        hour = static_cast<int>(h);
        minute = static_cast<int>(parts[1]);
        second = static_cast<int>(parts[2]);
        k = end - 1;
        continue;
      }
    }
    rest.push_back(t);
  }

  // What is left is the date: numbers, at most one month name, weekday names, separators.
  std::vector<DateToken> nums;
  int month = 0;
  for (const DateToken& t : rest) {
    if (t.kind == DateToken::Number) {
      nums.push_back(t);
    } else if (t.kind == DateToken::Word) {
      int found = 0;
      for (int m = 0; m < 12 && !found; ++m)
        if (WordIs(t.word, kMonths[m], 3)) found = m + 1;
      if (found) {
        if (month) return false;
        month = found;
        continue;
      }
      bool weekday = false;
      for (int d = 0; d < 7 && !weekday; ++d)
        if (WordIs(t.word, kDays[d], 3)) weekday = true;
      if (!weekday) return false;
    } else if (t.kind == DateToken::Colon || t.kind == DateToken::Dot) {
      return false;
    }
  }
  std::int64_t year = -1, mon = -1, day = -1;
  int yearDigits = 4;
  auto yearLike = [](const DateToken& t) { return t.digits >= 3 || t.number > 31; };
  auto setYear = [&](const DateToken& t) {
    year = t.number;
    yearDigits = t.digits;
  };
  auto currentYear = [] { return SplitDate(NowSerial()).year; };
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
    if (yearLike(nums[0])) {
      setYear(nums[0]);
      mon = nums[1].number;
      day = nums[2].number;
    } else {
      mon = nums[0].number;
      day = nums[1].number;
      setYear(nums[2]);
      if (mon > 12 && day <= 12) std::swap(mon, day);
    }
  } else if (nums.size() == 2) {
    if (yearLike(nums[1])) {
      mon = nums[0].number;
      setYear(nums[1]);
      day = 1;
    } else if (yearLike(nums[0])) {
      setYear(nums[0]);
      mon = nums[1].number;
      day = 1;
    } else {
      mon = nums[0].number;
      day = nums[1].number;
      if (mon > 12 && day <= 12) std::swap(mon, day);
      year = currentYear();
    }
  } else if (nums.empty() && haveTime) {
    serial = MakeTime(hour, minute, second);
    return true;
  } else {
    return false;
  }
  // Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
  if (yearDigits <= 2) year += year < 30 ? 2000 : 1900;
  if (year < 100 || year > 9999 || mon < 1 || mon > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(mon)))
    return false;
  double d = static_cast<double>(DaysFromCivil(year, static_cast<int>(mon), static_cast<int>(day)));
  serial = CombineDateTime(d, MakeTime(hour, minute, second));
  return true;
}

std::u16string ShortDateText(double serial) {
  DateTimeParts p = SplitDate(serial);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d", p.month, p.day, p.year);
  return Ascii(buf);
}

std::u16string LongTimeText(double serial) {
  DateTimeParts p = SplitDate(serial);
  int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
  return Ascii(buf);
}

std::u16string ShortTimeText(double serial) {
  DateTimeParts p = SplitDate(serial);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", p.hour, p.minute);
  return Ascii(buf);
}

std::u16string LongDateText(double serial) {
  DateTimeParts p = SplitDate(serial);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %s %d, %04d", kDays[WeekdayOf(serial) - 1], kMonths[p.month - 1], p.day,
                p.year);
  return Ascii(buf);
}

std::u16string DateText(double serial) {
  std::int64_t day = 0, secs = 0;
  SplitSeconds(serial, day, secs);
  if (day == 0) return LongTimeText(serial);
  if (secs == 0) return ShortDateText(serial);
  return ShortDateText(serial) + u" " + LongTimeText(serial);
}

const char* MonthNameText(int month, bool abbreviate) {
  if (month < 1 || month > 12) return "";
  return abbreviate ? kMonthsShort[month - 1] : kMonths[month - 1];
}

const char* WeekdayNameText(int weekday, bool abbreviate) {
  if (weekday < 1 || weekday > 7) return "";
  return abbreviate ? kDaysShort[weekday - 1] : kDays[weekday - 1];
}

double NowSerial() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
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
  double frac = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

}  // namespace tf::vbs
