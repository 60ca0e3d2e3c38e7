/*
 * Reads a date-field text as a date serial in a given day, month and year order. A trailing time
 * is cut off first, then the rest is split into exactly three parts, either by separators or by
 * fixed widths when it is all digits. Each part is checked against its slot: a month may be a
 * name, a year may be two or four digits. The year, month and day are range-checked before the
 * date serial is built and the time fraction is added.
 */
#include "hosts/embedded/DateField.h"

#include <array>
#include <string>
#include <vector>

#include "base/CivilDate.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"

namespace tf::embedded {

namespace {

using host::ColumnDataType;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == '/' || c == '-' || c == '.' || c == ',' || c == ' '; }

// 'D', 'M', 'Y' in the order the type names them.
std::optional<std::array<char, 3>> Slots(ColumnDataType order) {
  // Any other column type, such as general or text, has no date order, so the caller gets no date.
  switch (order) {
    case ColumnDataType::MDY: return std::array<char, 3>{'M', 'D', 'Y'};
    case ColumnDataType::DMY: return std::array<char, 3>{'D', 'M', 'Y'};
    case ColumnDataType::YMD: return std::array<char, 3>{'Y', 'M', 'D'};
    case ColumnDataType::MYD: return std::array<char, 3>{'M', 'Y', 'D'};
    case ColumnDataType::DYM: return std::array<char, 3>{'D', 'Y', 'M'};
    case ColumnDataType::YDM: return std::array<char, 3>{'Y', 'D', 'M'};
    default: return std::nullopt;
  }
}

int MonthOfName(std::string_view name) {
  static const char* const kNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                       "july",    "august",   "september", "october", "november", "december"};
  const std::string lower = ToLower(name);
  for (int m = 0; m < 12; ++m) {
    const std::string_view full = kNames[m];
    // Accepts the full name, any three-letter prefix ("dec"), and "sept" for September only; case
    // is ignored. Returns 0 when nothing matches.
    if (lower == full || (lower.size() == 3 && full.substr(0, 3) == lower) || (m == 8 && lower == "sept")) return m + 1;
  }
  return 0;
}

// A run of at most 4 digits as a number; -1 otherwise.
int DigitsValue(std::string_view t) {
  if (t.empty() || t.size() > 4) return -1;
  int v = 0;
  for (char c : t) {
    if (!IsDigit(c)) return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The time at the end of the text ("13:45", "1:45:10 PM"), cut off; -1 when it is not a time.
double CutTime(std::string_view& text) {
  // Only the first colon counts. The time starts after the last blank before it, so "2024-12-31
  // 13:45" leaves "2024-12-31", and "31/12/24 1:45:10 PM" leaves "31/12/24". Without a colon it
  // returns 0, which adds no time.
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return 0.0;
  std::size_t start = text.rfind(' ', colon);
  start = start == std::string_view::npos ? 0 : start + 1;
  const std::optional<double> t = ToDateSerial(Variant(std::string(text.substr(start))));
  // The cut tail must convert to a fraction of a day from 0 up to, but not including, 1.
  if (!t || *t < 0 || *t >= 1) return -1.0;
  text = TrimView(text.substr(0, start));
  return *t;
}

}  // namespace

std::optional<double> ReadDateField(std::string_view text, ColumnDataType order) {
  const std::optional<std::array<char, 3>> slots = Slots(order);
  if (!slots) return std::nullopt;
  std::string_view t = TrimView(text);
  const double time = CutTime(t);
  // A text that is only a time leaves nothing of the date, so it is rejected.
  if (time < 0 || t.empty()) return std::nullopt;

  std::vector<std::string_view> parts;
  bool allDigits = true;
  for (char c : t) allDigits = allDigits && IsDigit(c);
  if (allDigits) {
    // Written together: day and month take two digits each, the year the rest (two or four).
    if (t.size() != 6 && t.size() != 8) return std::nullopt;
    // With 6 digits the year gets 2, and with 8 it gets 4. For example, "31122024" with DMY splits
    // into "31", "12" and "2024".
    const std::size_t yearLength = t.size() - 4;
    std::size_t at = 0;
    for (char slot : *slots) {
      const std::size_t n = slot == 'Y' ? yearLength : 2;
      parts.push_back(t.substr(at, n));
      at += n;
    }
  } else {
    std::size_t i = 0;
    while (i < t.size()) {
      while (i < t.size() && IsSeparator(t[i])) ++i;
      if (i == t.size()) break;
      const std::size_t start = i;
      const bool digits = IsDigit(t[i]);
      while (i < t.size() && !IsSeparator(t[i]) && (digits ? IsDigit(t[i]) : IsLetter(t[i]))) ++i;
      if (i < t.size() && !IsSeparator(t[i])) return std::nullopt;  // "12a" or a stray character
      parts.push_back(t.substr(start, i - start));
    }
  }
  if (parts.size() != 3) return std::nullopt;

  int day = -1, month = -1, year = -1;
  bool shortYear = false;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string_view p = parts[k];
    // A name is allowed only in the month slot, so "Dec-31-2024" fails with DMY.
    if (IsLetter(p.front())) {
      if ((*slots)[k] != 'M') return std::nullopt;
      month = MonthOfName(p);
      if (month == 0) return std::nullopt;
      continue;
    }
    const int v = DigitsValue(p);
    if (v < 0) return std::nullopt;
    switch ((*slots)[k]) {
      case 'D':
        if (p.size() > 2) return std::nullopt;
        day = v;
        break;
      case 'M':
        if (p.size() > 2) return std::nullopt;
        month = v;
        break;
      default:
        // A three-digit year is rejected. A four-digit year below 1900 fails the range check
        // further down.
        if (p.size() == 3) return std::nullopt;
        year = v;
        shortYear = p.size() <= 2;
        break;
    }
  }
  // For example, 24 becomes 2024 and 45 becomes 1945. A one-digit year such as 7 becomes 2007.
  if (shortYear) year += year < 30 ? 2000 : 1900;
  // The day must be within the month's length as DaysInMonth gives it, so 31/02 is rejected.
  if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return DateSerial(year, month, day) + time;
}

}  // namespace tf::embedded
