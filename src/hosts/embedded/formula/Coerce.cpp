/*
 * Turns cell values into the numbers, text and booleans that formulas work with, and compares
 * values and tidies numeric results. TextToNumber tries three readings in turn: an amount (sign,
 * dollar, parentheses, percent, digit groups), then a time of day, then a date through
 * ToDateSerial. Date serials are shifted when SetTextDates1904 has switched the calling thread to
 * 1904 dates. CompareForFormula orders mixed kinds, treating an empty as the blank of the other
 * side's kind. NearlyEqual and CleanSum absorb rounding noise, and NumberResult and PowerResult
 * turn non-finite or undefined results into errors.
 */
#include "hosts/embedded/formula/Coerce.h"

#include <charconv>
#include <cmath>

#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Text.h"

namespace tf::formula {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The plain number part: digits with optional groups ",ddd", a decimal part, an exponent.
std::optional<double> PlainNumber(std::string_view s) {
  std::string digits;
  std::size_t i = 0;
  std::size_t intDigits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    digits.push_back(s[i++]);
    ++intDigits;
  }
  // Groups are taken only after a leading digit, and each comma needs exactly three digits:
  // "1,234" reads as "1234", while "1,23" and ",123" fail.
  while (intDigits > 0 && i < s.size() && s[i] == ',') {
    // A separator is followed by exactly three digits.
    if (i + 3 >= s.size() || !IsDigit(s[i + 1]) || !IsDigit(s[i + 2]) || !IsDigit(s[i + 3])) return std::nullopt;
    // A fourth digit after a group fails as well, so "1,2345" is no number.
    if (i + 4 < s.size() && IsDigit(s[i + 4])) return std::nullopt;
    digits.append(s.substr(i + 1, 3));
    i += 4;
  }
  std::size_t fracDigits = 0;
  if (i < s.size() && s[i] == '.') {
    digits.push_back('.');
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      digits.push_back(s[i++]);
      ++fracDigits;
    }
  }
  // A lone "." has no digits and is refused; ".5" passes and becomes "0.5" below.
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    digits.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) digits.push_back(s[i++]);
    std::size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      digits.push_back(s[i++]);
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  double value = 0.0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits that overflow, such as "1e999", give an error code or infinity and are refused.
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> AmountText(std::string_view s) {
  bool negative = false;
  // Parentheses make the amount negative: "(1,200)" gives -1200. Inside them a further sign is not
  // taken, because negative is already set.
  if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
    negative = true;
    s = TrimBlanks(s.substr(1, s.size() - 2));
  }
  bool percent = false;
  // A trailing percent divides by 100: "50%" gives 0.5, and "(5%)" gives -0.05.
  if (!s.empty() && s.back() == '%') {
    percent = true;
    s = TrimBlanks(s.substr(0, s.size() - 1));
  }
  bool signSeen = false;
  bool currencySeen = false;
  // At most one sign and one "$" are taken, in either order, so "-$5" and "$-5" both give -5.
  while (!s.empty()) {
    if ((s.front() == '+' || s.front() == '-') && !signSeen && !negative) {
      signSeen = true;
      negative = s.front() == '-';
      s.remove_prefix(1);
    } else if (s.front() == '$' && !currencySeen) {
      currencySeen = true;
      s.remove_prefix(1);
    } else {
      break;
    }
  }
  const auto value = PlainNumber(s);
  if (!value) return std::nullopt;
  double v = negative ? -*value : *value;
  if (percent) v /= 100.0;
  return v;
}

// "13:30", "13:30:15", "1:30 PM", "1:30:15 am" as a fraction of a day.
std::optional<double> TimeText(std::string_view s) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  while (count < 3) {
    if (i >= s.size() || !IsDigit(s[i])) return std::nullopt;
    int v = 0;
    int digits = 0;
    // Each part reads at most five digits. A longer run leaves digits in the rest, which no AM/PM
    // marker matches, so the text is refused.
    while (i < s.size() && IsDigit(s[i]) && digits < 5) {
      v = v * 10 + (s[i++] - '0');
      ++digits;
    }
    parts[count++] = v;
    if (i < s.size() && s[i] == ':') {
      ++i;
      continue;
    }
    break;
  }
  // A bare number with no colon is not a time; "13:30" has two parts.
  if (count < 2) return std::nullopt;
  std::string_view rest = TrimBlanks(s.substr(i));
  int hour = parts[0];
  if (!rest.empty()) {
    const std::string marker = ToUpper(rest);
    if (marker != "AM" && marker != "PM" && marker != "A" && marker != "P") return std::nullopt;
    // With a marker the hour must be 1 to 12: "12:15 AM" gives hour 0 and "1:30 PM" gives 13.
    if (hour < 1 || hour > 12) return std::nullopt;
    hour %= 12;
    if (marker[0] == 'P') hour += 12;
  }
  // Without a marker the hour may pass 23: "25:00" gives 25/24, about 1.042 days.
  if (parts[1] > 59 || parts[2] > 59 || hour > 9999) return std::nullopt;
  // For example, "13:30:15" gives (46800 + 1800 + 15) / 86400, about 0.5627.
  return (hour * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0;
}

// The setting is per thread, so texts read on one thread do not see another thread's date system.
thread_local bool tTextDates1904 = false;

}  // namespace

// Returns the previous setting so that the caller can restore it afterwards.
bool SetTextDates1904(bool date1904) {
  const bool previous = tTextDates1904;
  tTextDates1904 = date1904;
  return previous;
}

std::optional<double> TextToNumber(std::string_view text) {
  const std::string_view s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;
  // The order of readings matters: "13:30" fails as an amount and is read as a time before the
  // date reader sees it.
  if (auto v = AmountText(s)) return v;
  if (auto t = TimeText(s)) return t;
  // Only texts that look like dates go on to the date reader: a digit or a month name first.
  const bool digitFirst = IsDigit(s.front());
  const bool letterFirst = (s.front() >= 'A' && s.front() <= 'Z') || (s.front() >= 'a' && s.front() <= 'z');
  if (!digitFirst && !letterFirst) return std::nullopt;
  if (auto d = ToDateSerial(Variant(std::string(s)))) {
    // Serial 0 is no day that a text can name: the calendar starts at 1900-01-01.
    if (!std::isfinite(*d) || *d < 1) return std::nullopt;
    // In the 1904 system the offset is taken off, and a date before 1904 comes out negative and is
    // refused.
    const double serial = tTextDates1904 ? *d - kDate1904Offset : *d;
    if (serial >= 0) return serial;
  }
  return std::nullopt;
}

bool CoerceToNumber(const Variant& value, double& out, ErrorCode& err) {
  switch (value.Type()) {
    // An empty counts as 0, text counts only when TextToNumber reads it, and an error passes on
    // its own code.
    case VarType::Empty: out = 0.0; return true;
    case VarType::Double:
    case VarType::Date:
    case VarType::Currency: out = value.Number(); return true;
    case VarType::Boolean: out = value.Bool() ? 1.0 : 0.0; return true;
    case VarType::String:
      if (auto v = TextToNumber(value.Text())) {
        out = *v;
        return true;
      }
      err = ErrorCode::Value;
      return false;
    case VarType::Error: err = value.Error(); return false;
  }
  err = ErrorCode::Value;
  return false;
}

std::string CoerceToText(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty: return {};
    case VarType::Double:
    case VarType::Date:
    case VarType::Currency: return GeneralNumberText(value.Number());
    case VarType::Boolean: return value.Bool() ? "TRUE" : "FALSE";
    case VarType::String: return value.Text();
    case VarType::Error: return std::string(ErrorText(value.Error()));
  }
  return {};
}

bool CoerceToBool(const Variant& value, bool& out, ErrorCode& err) {
  switch (value.Type()) {
    case VarType::Empty: out = false; return true;
    case VarType::Double:
    case VarType::Date:
    case VarType::Currency: out = value.Number() != 0.0; return true;
    case VarType::Boolean: out = value.Bool(); return true;
    case VarType::String:
      // Only the words TRUE and FALSE, in any letter case, convert; text such as "1" gives
      // #VALUE!.
      if (EqualsNoCase(value.Text(), "TRUE")) {
        out = true;
        return true;
      }
      if (EqualsNoCase(value.Text(), "FALSE")) {
        out = false;
        return true;
      }
      err = ErrorCode::Value;
      return false;
    case VarType::Error: err = value.Error(); return false;
  }
  err = ErrorCode::Value;
  return false;
}

bool NearlyEqual(double a, double b) {
  // Numbers within 1e-15 of the larger magnitude are equal: 0.1+0.2 and 0.3 differ by about
  // 5.6e-17, below 3e-16.
  if (a == b) return true;
  const double scale = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= scale * 1e-15;
}

namespace {
// 0 number, 1 text, 2 boolean.
int Rank(const Variant& v) {
  if (v.IsString()) return 1;
  if (v.IsBoolean()) return 2;
  return 0;
}
}  // namespace

bool SameKind(const Variant& a, const Variant& b) {
  // An empty matches any kind, but an error matches nothing, not even another error.
  if (a.IsEmpty() || b.IsEmpty()) return true;
  if (a.IsError() || b.IsError()) return false;
  return Rank(a) == Rank(b);
}

int CompareForFormula(const Variant& a, const Variant& b) {
  if (a.IsEmpty() && b.IsEmpty()) return 0;
  // An empty side is compared as the blank of the other side's kind: empty against "" is 0, and
  // against -1 it is 1. The recursion ends at once, because the blank is not empty.
  if (a.IsEmpty() || b.IsEmpty()) {
    const Variant& other = a.IsEmpty() ? b : a;
    Variant blank;
    if (other.IsString()) blank = Variant(std::string());
    else if (other.IsBoolean()) blank = Variant(false);
    else blank = Variant(0.0);
    return a.IsEmpty() ? CompareForFormula(blank, b) : CompareForFormula(a, blank);
  }
  const int ra = Rank(a), rb = Rank(b);
  // Different kinds order by rank, so any number sorts below any text, and any text below any
  // boolean.
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: {
      const double x = a.Number(), y = b.Number();
      if (NearlyEqual(x, y)) return 0;
      return x < y ? -1 : 1;
    }
    case 1: {
      const int c = CompareNoCase(a.Text(), b.Text());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default: return a.Bool() == b.Bool() ? 0 : (a.Bool() ? 1 : -1);
  }
}

Variant NumberResult(double value) {
  if (!std::isfinite(value)) return Variant::Error(ErrorCode::Num);
  // Testing for zero turns -0.0 into a plain 0.
  if (value == 0.0) return Variant(0.0);
  return Variant(value);
}

Variant PowerResult(double x, double y) {
  // 0^0 gives #NUM!, 0^-1 gives #DIV/0!, and a negative base with a fractional exponent, such as
  // (-8)^(1/3), gives #NUM!. An overflow becomes #NUM! in NumberResult.
  if (x == 0.0 && y == 0.0) return Variant::Error(ErrorCode::Num);
  if (x == 0.0 && y < 0.0) return Variant::Error(ErrorCode::Div0);
  if (x < 0.0 && y != std::trunc(y)) return Variant::Error(ErrorCode::Num);
  return NumberResult(std::pow(x, y));
}

double CleanSum(double a, double b) {
  const double r = a + b;
  // A sum far smaller than its parts is taken as cancellation: 0.30000000000000004 + (-0.3) leaves
  // about 5.6e-17, which is below 3e-16, so the result is 0.
  if (r != 0.0 && std::fabs(r) < std::max(std::fabs(a), std::fabs(b)) * 1e-15) return 0.0;
  return r;
}

}  // namespace tf::formula
