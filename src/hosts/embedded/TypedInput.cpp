/*
 * Classifies what is typed into a cell. A leading "'" forces text and a leading "=" makes a
 * formula. Otherwise the input is tried, in order, as an error text, TRUE or FALSE, a number, and
 * a date; anything else is text. Numbers and dates also return, in impliedFormat, the number
 * format their typed form suggests. Text results keep the input as typed, while the other kinds
 * are read with outer spaces removed.
 */
#include "hosts/embedded/TypedInput.h"

#include <cctype>

#include "base/Convert.h"
#include "base/Text.h"

namespace tf::embedded {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Thousands separators must group three digits each, as the host reads typed numbers
// ("1,234" is a number, "1,2" is text).
bool ValidGrouping(std::string_view s) {
  // Only the digits after each comma are counted, so any number of digits may precede the first
  // comma. "1,234,567" passes and "1,2" fails.
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return true;
  std::size_t i = comma;
  while (i < s.size() && s[i] == ',') {
    std::size_t digits = 0;
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      ++digits;
      ++i;
    }
    if (digits != 3) return false;
  }
  // The rest may only be a decimal part, an exponent or closing marks, never another comma.
  return s.find(',', i) == std::string_view::npos;
}

bool StartsWithCalendarWord(std::string_view t) {
  if (t.size() < 3) return false;
  char w[3];
  // Setting bit 0x20 lowers ASCII capitals; any non-letter that changes still matches no word.
  for (int i = 0; i < 3; ++i) w[i] = static_cast<char>(t[i] | 0x20);  // ASCII lower case
  static constexpr const char* kWords[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct",
                                           "nov", "dec", "mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  for (const char* k : kWords) {
    if (w[0] == k[0] && w[1] == k[1] && w[2] == k[2]) return true;
  }
  return false;
}

TypedValue Text(std::string_view s) {
  TypedValue v;
  v.kind = TypedValue::Kind::Text;
  v.text = s;
  return v;
}

bool TryNumber(std::string_view t, TypedValue& out) {
  if (t.empty()) return false;
  const char first = t.front();
  const char last = t.back();
  if (!(IsDigit(first) || first == '-' || first == '+' || first == '.' || first == '$' || first == '(')) return false;
  if (last == '-' || last == '+') return false;  // "5-" is text to the host, unlike VB's CDbl
  if (t.find("&") != std::string_view::npos) return false;
  bool percent = false;
  std::string_view body = t;
  // A trailing "%", with or without a space before it, divides the parsed value by 100.
  if (last == '%') {
    percent = true;
    body = TrimSpaces(body.substr(0, body.size() - 1));
  }
  if (!ValidGrouping(body)) return false;
  auto n = ParseNumber(body);
  if (!n) return false;
  out.kind = TypedValue::Kind::Number;
  // Examples: "12.5%" gives "0.00%", "1,000" gives "#,##0", and "1e3" gives "0.00E+00". A plain
  // "42" leaves impliedFormat unset.
  const bool decimals = body.find('.') != std::string_view::npos;
  const bool currency = body.find('$') != std::string_view::npos;
  const bool grouped = body.find(',') != std::string_view::npos;
  const bool exponent = body.find_first_of("eE") != std::string_view::npos;
  if (percent) {
    out.number = *n / 100.0;
    out.impliedFormat = decimals ? "0.00%" : "0%";
  } else {
    out.number = *n;
    if (currency) out.impliedFormat = decimals ? "$#,##0.00" : "$#,##0";
    else if (grouped) out.impliedFormat = decimals ? "#,##0.00" : "#,##0";
    else if (exponent) out.impliedFormat = "0.00E+00";
  }
  return true;
}

bool TryDate(std::string_view t, TypedValue& out) {
  // Requires a digit plus a "/", "-", ":" or letter, so a bare number never reaches ToDateSerial.
  bool digit = false;
  for (char c : t) digit = digit || IsDigit(c);
  if (!digit) return false;
  const bool dateMarks = t.find_first_of("/-") != std::string_view::npos;
  const bool timeMarks = t.find(':') != std::string_view::npos;
  bool letters = false;
  for (char c : t) letters = letters || IsAlpha(c);
  if (!dateMarks && !timeMarks && !letters) return false;
  auto serial = ToDateSerial(Variant(t));
  if (!serial) return false;
  out.kind = TypedValue::Kind::Date;
  out.number = *serial;
  // A date part exists when the serial is at least one whole day, when there are date marks, or
  // when there are letters but no colon. "3:45 PM" with a serial below 1 therefore gets "h:mm
  // AM/PM".
  const bool hasDate = *serial >= 1.0 || dateMarks || (letters && !timeMarks);
  const bool ampm = t.find("AM") != std::string_view::npos || t.find("PM") != std::string_view::npos ||
                    t.find("am") != std::string_view::npos || t.find("pm") != std::string_view::npos;
  if (hasDate && timeMarks) out.impliedFormat = "m/d/yyyy h:mm";
  else if (hasDate) out.impliedFormat = "m/d/yyyy";
  else if (ampm) out.impliedFormat = "h:mm AM/PM";
  else if (t.find(':') != t.rfind(':')) out.impliedFormat = "h:mm:ss";
  else out.impliedFormat = "h:mm";
  return true;
}
}  // namespace

TypedValue ParseTypedInput(std::string_view input) {
  TypedValue v;
  if (input.empty()) return v;
  if (input.front() == '\'') return Text(input.substr(1));
  // A lone "=" is not a formula. It falls through the later checks and becomes text.
  if (input.front() == '=' && input.size() > 1) {
    v.kind = TypedValue::Kind::Formula;
    v.text = input;
    return v;
  }
  const std::string_view t = TrimSpaces(input);
  // Input made only of spaces stays text exactly as typed.
  if (t.empty()) return Text(input);
  const char c = t.front();
  if (c == '#') {
    ErrorCode code;
    if (ParseErrorText(t, code)) {
      v.kind = TypedValue::Kind::Error;
      v.error = code;
      return v;
    }
    return Text(input);
  }
  if (IsAlpha(c)) {
    // The length check guards the comparison; a length of 4 can only be TRUE.
    if ((t.size() == 4 || t.size() == 5) && (EqualsNoCase(t, "TRUE") || EqualsNoCase(t, "FALSE"))) {
      v.kind = TypedValue::Kind::Boolean;
      v.boolean = t.size() == 4;
      return v;
    }
    // Text that begins with a letter is a date only when it begins with a month or day name
    // ("Jan 5, 2024", "Monday, January 1, 2024"); checking that first keeps ordinary text fast.
    if (StartsWithCalendarWord(t) && TryDate(t, v)) return v;
    return Text(input);
  }
  // A non-ASCII first byte makes the input text without trying a number or a date.
  if (static_cast<unsigned char>(c) >= 0x80) return Text(input);
  // Numbers are tried before dates, so a form that parses as a number never becomes a date.
  if (TryNumber(t, v)) return v;
  if (TryDate(t, v)) return v;
  return Text(input);
}

}  // namespace tf::embedded
