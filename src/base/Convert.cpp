/*
 * Converts cell values between numbers, text and date serials as VB does. ParseNumber reads a
 * whole text as one number, accepting a sign, currency sign, parentheses, thousands commas, a
 * trailing sign or an &H/&O radix. LeadingNumber reads only the number at the start of a text.
 * ParseDateText splits text into tokens, has ExtractTime cut a time of day off the end, matches
 * what is left against numeric and month-name date shapes, and builds a serial through DateSerial.
 * The To* functions switch on the Variant's type and send text through these parsers, while
 * GeneralNumberText and DecimalsOf both work from the digits ToDecimalDigits gives at 15
 * significant digits.
 */
#include "base/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/DateSerial.h"
#include "base/DecimalDigits.h"
#include "base/Text.h"

namespace tf {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Returns -1 for a character that is not a hex digit; callers also reject digits at or above their
// base, so 8 and 9 fail in octal.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&H1F" / "&O17" (the rest of the text must be digits of that base).
std::optional<double> ParseRadix(std::string_view s) {
  // At least one digit must follow the two-character prefix, so "&H" alone is not a number.
  if (s.size() < 3 || s[0] != '&') return std::nullopt;
  // OR with 0x20 lowers an ASCII letter, so "&h" and "&H" both select base 16.
  const char kind = static_cast<char>(s[1] | 0x20);
  const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
  if (base == 0) return std::nullopt;
  std::uint64_t v = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const int d = HexValue(s[i]);
    if (d < 0 || d >= base) return std::nullopt;
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    // Checked after each digit; the value is unsigned, so "&HFFFFFFFF" gives 4294967295 and one
    // digit more fails.
    if (v > 0xFFFFFFFFull) return std::nullopt;  // VB stops at a Long
  }
  return static_cast<double>(v);
}

// The digits of a number with its point and exponent, copied without thousands separators
// into buf; returns the index after the number, or npos when there is no number at pos.
std::size_t ScanDecimal(std::string_view s, std::size_t pos, std::string& buf, bool allowCommas) {
  std::size_t i = pos;
  bool anyDigit = false;
  // Commas are skipped only once a digit has been seen and no group size is checked, so "1,,000"
  // reads as 1000 while ",5" stops at once with no number.
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      buf.push_back(s[i]);
      anyDigit = true;
    } else if (s[i] == ',' && allowCommas && anyDigit) {
      // thousands separator: VB accepts it anywhere in the whole part
    } else {
      break;
    }
    ++i;
  }
  // A point with no digit on either side leaves anyDigit false, so "." alone is not a number.
  if (i < s.size() && s[i] == '.') {
    buf.push_back('.');
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      buf.push_back(s[i]);
      anyDigit = true;
      ++i;
    }
  }
  if (!anyDigit) return std::string_view::npos;
  // VB's D exponent marker is read like E and written into the buffer as "e", so "1.5D3" becomes
  // "1.5e3".
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    const std::size_t digitsStart = j;
    while (j < s.size() && IsDigit(s[j])) exp.push_back(s[j++]);
    if (j == digitsStart) return std::string_view::npos;  // "1E" is not a number
    buf += exp;
    i = j;
  }
  return i;
}

// The buffer never holds a sign, so negative is applied afterwards; from_chars must use up the
// whole buffer and give a finite value, so "1e999" is refused rather than read as infinity.
std::optional<double> ToFinite(const std::string& buf, bool negative) {
  double v = 0;
  const auto res = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  if (res.ec != std::errc() || res.ptr != buf.data() + buf.size() || !std::isfinite(v)) return std::nullopt;
  if (negative) v = -v;
  if (v == 0) v = 0;  // no negative zero
  return v;
}

// ---- dates from text ----------------------------------------------------------------------

enum class TokKind { Num, Word, Sep };

// One token of a date text: a run of digits, a run of ASCII letters, or a single other character,
// with each run of blanks folded into one " " separator.
struct Tok {
  TokKind kind;
  std::string_view text;
  int value = 0;  // Num: the number (capped)
};

// Into the caller's vector: a date is read from many cells in turn, and keeping its capacity
// saves an allocation per cell.
void Tokenize(std::string_view s, std::vector<Tok>& toks) {
  toks.clear();
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (IsDigit(c)) {
      const std::size_t start = i;
      long v = 0;
      while (i < s.size() && IsDigit(s[i])) {
        // Digits past 100000000 stop adding to the value so the int cannot overflow; the token
        // keeps its full text, which the length checks later use.
        if (v < 100000000) v = v * 10 + (s[i] - '0');
        ++i;
      }
      toks.push_back({TokKind::Num, s.substr(start, i - start), static_cast<int>(v)});
    } else if (IsLetter(c)) {
      const std::size_t start = i;
      while (i < s.size() && IsLetter(s[i])) ++i;
      toks.push_back({TokKind::Word, s.substr(start, i - start), 0});
    } else if (IsBlank(c)) {
      while (i < s.size() && IsBlank(s[i])) ++i;
      // The blank separator's text points at a literal, so every run of blanks compares equal to "
      // ".
      toks.push_back({TokKind::Sep, " ", 0});
    } else {
      toks.push_back({TokKind::Sep, s.substr(i, 1), 0});
      ++i;
    }
  }
}

constexpr std::string_view kMonthNames[] = {"january", "february", "march",     "april",   "may",      "june",
                                            "july",    "august",   "september", "october", "november", "december"};
constexpr std::string_view kDayNames[] = {"sunday",   "monday", "tuesday", "wednesday",
                                          "thursday", "friday", "saturday"};

// A word of ASCII letters (as Tokenize makes them) in lower case, into a small buffer; a word
// longer than any name it is compared with comes back empty.
struct LowerWord {
  // Ten characters hold the longest names compared, "september" and "wednesday" at nine letters.
  char buf[10];
  std::size_t size = 0;
  explicit LowerWord(std::string_view w) {
    if (w.size() > sizeof buf) return;
    for (const char c : w) buf[size++] = static_cast<char>(c | 0x20);
  }
  operator std::string_view() const { return std::string_view(buf, size); }
};

int MonthOfWord(std::string_view w) {
  const LowerWord word(w);
  const std::string_view lower = word;
  for (int m = 0; m < 12; ++m) {
    const std::string_view full = kMonthNames[m];
    // Accepts a full name or its first three letters: "Sep" and "september" give 9, "Sept" only
    // through the check below, and "Ma" matches nothing.
    if (lower == full || (lower.size() == 3 && full.substr(0, 3) == lower)) return m + 1;
  }
  if (lower == "sept") return 9;
  return 0;
}

bool IsDayWord(std::string_view w) {
  const LowerWord word(w);
  const std::string_view lower = word;
  for (std::string_view full : kDayNames) {
    if (lower == full || (lower.size() == 3 && full.substr(0, 3) == lower)) return true;
  }
  return false;
}

bool IsSep(const Tok& t, char c) { return t.kind == TokKind::Sep && t.text.size() == 1 && t.text[0] == c; }

// Two-digit years as VB reads them: 00-29 are 2000-2029, 30-99 are 1930-1999.
int FullYear(const Tok& t) {
  // "05" gives 2005, "7" gives 2007 and "30" gives 1930; three or four digits stand as written.
  if (t.text.size() <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
  return t.value;
}

bool ValidDate(int y, int m, int d) {
  if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  // February is allowed 29 days here; the leap check below narrows it.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d > kDays[m - 1]) return false;
  if (m == 2 && d == 29) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap || y == 1900;  // the host keeps 1900-02-29 as serial 60
  }
  return true;
}

// Finds and removes a time of day ("13:45", "1:45:10 PM", "9:05:00.250", "3 PM"); seconds out.
// Returns false when a time is present but malformed.
bool ExtractTime(std::vector<Tok>& toks, bool& found, double& fraction) {
  found = false;
  fraction = 0;
  std::size_t start = toks.size();
  // The time starts at the first number followed by a colon; the tokens before it are left as the
  // date.
  for (std::size_t i = 0; i + 1 < toks.size(); ++i) {
    if (toks[i].kind == TokKind::Num && IsSep(toks[i + 1], ':')) {
      start = i;
      break;
    }
  }
  std::size_t end = start;
  int h = 0, mi = 0, se = 0;
  double frac = 0;
  if (start < toks.size()) {
    // A colon must be followed by a number, so "12:" fails the whole parse rather than being read
    // as a date.
    if (start + 2 >= toks.size() || toks[start + 2].kind != TokKind::Num) return false;
    h = toks[start].value;
    mi = toks[start + 2].value;
    end = start + 3;
    if (end + 1 < toks.size() && IsSep(toks[end], ':') && toks[end + 1].kind == TokKind::Num) {
      se = toks[end + 1].value;
      end += 2;
      // Fraction digits are added as tenths, hundredths and so on, so ".250" adds 0.25 s; they
      // count only after seconds, so in "9:05.5" the ".5" is left over and fails the trailing
      // check.
      if (end + 1 < toks.size() && IsSep(toks[end], '.') && toks[end + 1].kind == TokKind::Num) {
        const std::string_view digits = toks[end + 1].text;
        double scale = 0.1;
        for (char c : digits) {
          frac += (c - '0') * scale;
          scale /= 10;
        }
        end += 2;
      }
    }
    // Hours or minutes of more than two digits fail; seconds have no length check but must still
    // be 59 or less.
    if (toks[start].text.size() > 2 || toks[start + 2].text.size() > 2) return false;
  } else {
    // "3 PM": a number directly followed by AM/PM at the very end.
    for (std::size_t i = 0; i < toks.size(); ++i) {
      if (toks[i].kind != TokKind::Num || toks[i].text.size() > 2) continue;
      std::size_t j = i + 1;
      if (j < toks.size() && IsSep(toks[j], ' ')) ++j;
      // The AM/PM word must be the last token, so in "3 PM today" no time is found and the date
      // parse that follows fails.
      if (j + 1 == toks.size() && toks[j].kind == TokKind::Word) {
        const LowerWord word(toks[j].text);
        const std::string_view w = word;
        if (w == "am" || w == "pm" || w == "a" || w == "p") {
          start = i;
          end = i + 1;
          h = toks[i].value;
          break;
        }
      }
    }
    if (start == toks.size()) return true;  // no time at all
  }
  // Optional AM/PM after the time.
  std::size_t j = end;
  if (j < toks.size() && IsSep(toks[j], ' ')) ++j;
  int half = 0;  // 1 AM, 2 PM
  if (j < toks.size() && toks[j].kind == TokKind::Word) {
    const LowerWord word(toks[j].text);
    const std::string_view w = word;
    if (w == "am" || w == "a") half = 1;
    if (w == "pm" || w == "p") half = 2;
    if (half != 0) end = j + 1;
  }
  if (half != 0) {
    // With AM/PM the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13.
    if (h < 1 || h > 12) return false;
    if (half == 1 && h == 12) h = 0;
    if (half == 2 && h != 12) h += 12;
  }
  // The range check comes after the 12-hour shift, so "24:00" fails here and "13:00 PM" has
  // already failed above.
  if (h > 23 || mi > 59 || se > 59) return false;
  // Nothing but blanks may follow the time.
  for (std::size_t k = end; k < toks.size(); ++k) {
    if (!IsSep(toks[k], ' ')) return false;
  }
  // Drop the time, with the blank, "T" or comma that joined it to the date.
  toks.erase(toks.begin() + static_cast<std::ptrdiff_t>(start), toks.end());
  while (!toks.empty() && (IsSep(toks.back(), ' ') || IsSep(toks.back(), ','))) toks.pop_back();
  // A "T" joining date and time, as ISO text writes it, is dropped with the time so only date
  // tokens remain.
  if (!toks.empty() && toks.back().kind == TokKind::Word && (toks.back().text == "T" || toks.back().text == "t")) {
    toks.pop_back();
  }
  found = true;
  // "1:45:10 PM" gives h 13, mi 45, se 10 and (46800 + 2700 + 10) / 86400 = 49510 / 86400, about
  // 0.5730.
  fraction = (h * 3600.0 + mi * 60.0 + se + frac) / 86400.0;
  return true;
}

std::optional<double> ParseDateText(std::string_view text) {
  // thread_local keeps both vectors' capacity between calls on one thread without sharing them
  // across threads; their tokens are views into text, valid only during this call.
  thread_local std::vector<Tok> toks;
  thread_local std::vector<Tok> parts;
  Tokenize(TrimBlanks(text), toks);
  bool hasTime = false;
  double time = 0;
  if (!ExtractTime(toks, hasTime, time)) return std::nullopt;
  // A text that is only a time, such as "13:45", gives the fraction alone, a serial on day 0.
  if (toks.empty()) {
    if (!hasTime) return std::nullopt;
    return time;
  }
  // Numeric forms: y-m-d (four-digit year first), m/d/y, m-d-y.
  if (toks.size() == 5 && toks[0].kind == TokKind::Num && toks[2].kind == TokKind::Num &&
      toks[4].kind == TokKind::Num && toks[1].kind == TokKind::Sep && toks[3].kind == TokKind::Sep &&
      toks[1].text == toks[3].text && (toks[1].text == "-" || toks[1].text == "/")) {
    // A four-digit first part reads as y-m-d; otherwise as m-d-y with a year of one, two or four
    // digits, so "3/4/05" gives month 3, day 4, year 2005, while mixed separators such as "3/4-05"
    // fail.
    int y, m, d;
    if (toks[0].text.size() == 4) {
      y = toks[0].value;
      m = toks[2].value;
      d = toks[4].value;
      if (toks[2].text.size() > 2 || toks[4].text.size() > 2) return std::nullopt;
    } else {
      if (toks[0].text.size() > 2 || toks[2].text.size() > 2 || toks[4].text.size() > 4 ||
          toks[4].text.size() == 3)
        return std::nullopt;
      m = toks[0].value;
      d = toks[2].value;
      y = FullYear(toks[4]);
    }
    if (!ValidDate(y, m, d)) return std::nullopt;
    // The time fraction is added to the day's serial.
    return DateSerial(y, m, d) + time;
  }
  // Forms with a month name; blanks, commas, hyphens and points between parts are free.
  parts.clear();
  for (const Tok& t : toks) {
    if (t.kind == TokKind::Sep) {
      // Any other separator, such as a slash between a month name and a number, fails the whole
      // text.
      if (!(IsSep(t, ' ') || IsSep(t, ',') || IsSep(t, '-') || IsSep(t, '.'))) return std::nullopt;
      continue;
    }
    parts.push_back(t);
  }
  // A leading day name is dropped only when something follows it, so "Monday" alone still fails.
  if (!parts.empty() && parts[0].kind == TokKind::Word && IsDayWord(parts[0].text) && parts.size() > 1) {
    parts.erase(parts.begin());
  }
  int y = 0, m = 0, d = 0;
  auto isNum = [&](std::size_t i) { return parts[i].kind == TokKind::Num; };
  auto isMonth = [&](std::size_t i) { return parts[i].kind == TokKind::Word && MonthOfWord(parts[i].text) > 0; };
  // Year tokens of three digits are refused; one, two and four digits pass.
  auto yearOk = [&](std::size_t i) {
    const std::size_t n = parts[i].text.size();
    return n == 2 || n == 4 || (n == 1);
  };
  // Three shapes are accepted: month day year, day month year, and a month with a four-digit year,
  // which takes day 1; "5 March 98" gives day 5, month 3, year 1998.
  if (parts.size() == 3 && isMonth(0) && isNum(1) && isNum(2) && parts[1].text.size() <= 2 && yearOk(2)) {
    m = MonthOfWord(parts[0].text);
    d = parts[1].value;
    y = FullYear(parts[2]);
  } else if (parts.size() == 3 && isNum(0) && isMonth(1) && isNum(2) && parts[0].text.size() <= 2 && yearOk(2)) {
    d = parts[0].value;
    m = MonthOfWord(parts[1].text);
    y = FullYear(parts[2]);
  } else if (parts.size() == 2 && isMonth(0) && isNum(1) && parts[1].text.size() == 4) {
    m = MonthOfWord(parts[0].text);
    d = 1;
    y = parts[1].value;
  } else {
    return std::nullopt;
  }
  // Day and month are checked only here, so a February 30 in any of these shapes fails.
  if (!ValidDate(y, m, d)) return std::nullopt;
  return DateSerial(y, m, d) + time;
}

// Serials of 100-01-01 and of the last second of 9999-12-31, VB's date range.
constexpr double kMinDateSerial = -657435.0;
// ToDateSerial accepts serials from kMinDateSerial up to, but not including, this one.
constexpr double kMaxDateSerial = 2958466.0;

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (s.empty()) return std::nullopt;
  // Text starting with & is read only as a radix number, so "-&H1" and "&H1 " with anything after
  // it fail.
  if (s[0] == '&') return ParseRadix(s);
  bool negative = false;
  bool parens = false;
  // Inside parentheses no + or - sign is accepted, so "(-5)" fails while "(5)" gives -5.
  if (s.front() == '(' && s.back() == ')') {
    parens = true;
    negative = true;
    s = TrimBlanks(s.substr(1, s.size() - 2));
  }
  // Leading sign and currency sign, in either order, blanks between.
  bool sign = false;
  bool currency = false;
  // Sign and currency sign come in either order, each at most once: "$ -1,234.5" sets currency and
  // negative, then scans "1234.5".
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if ((c == '+' || c == '-') && !sign && !parens) {
      sign = true;
      negative = c == '-';
    } else if (c == '$' && !currency) {
      currency = true;
    } else if (!IsBlank(c)) {
      break;
    }
    ++i;
  }
  std::string buf;
  const std::size_t end = ScanDecimal(s, i, buf, true);
  if (end == std::string_view::npos) return std::nullopt;
  i = end;
  while (i < s.size() && IsBlank(s[i])) ++i;
  // This trailing sign is taken only without a leading sign or parentheses, so "-5-" and "(5)-"
  // leave it unread and fail.
  if (i < s.size() && (s[i] == '+' || s[i] == '-') && !sign && !parens) {  // "5-" is -5
    negative = s[i] == '-';
    ++i;
    while (i < s.size() && IsBlank(s[i])) ++i;
  }
  // Any other trailing character fails the text; "5$" fails because the currency sign is accepted
  // only in front.
  if (i != s.size()) return std::nullopt;
  return ToFinite(buf, negative);
}

double LeadingNumber(std::string_view text) {
  // VB's Val: blanks, tabs and line feeds are skipped anywhere; reading stops at the first
  // character that cannot continue the number.
  std::string clean;
  // Blanks are removed before reading, so "1 2 3abc" reads as "123abc" and gives 123.
  clean.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') clean.push_back(c);
  }
  std::string_view s = clean;
  // Unlike ParseRadix, reading stops at the first bad digit and keeps what was read: "&H1FZ" gives
  // 31 and "&H" alone gives 0.
  if (s.size() >= 2 && s[0] == '&') {
    const char kind = static_cast<char>(s[1] | 0x20);
    const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
    if (base != 0) {
      std::uint64_t v = 0;
      for (std::size_t i = 2; i < s.size(); ++i) {
        const int d = HexValue(s[i]);
        if (d < 0 || d >= base) break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (v > 0xFFFFFFFFull) break;
      }
      return static_cast<double>(v);
    }
  }
  bool negative = false;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::string buf;
  std::size_t j = i;
  while (j < s.size() && IsDigit(s[j])) buf.push_back(s[j++]);
  if (j < s.size() && s[j] == '.') {
    buf.push_back('.');
    ++j;
    while (j < s.size() && IsDigit(s[j])) buf.push_back(s[j++]);
  }
  // Text with no digits, as "abc" or "-.", gives 0 rather than failing.
  if (buf.empty() || buf == ".") return 0;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E' || s[j] == 'd' || s[j] == 'D')) {
    std::size_t k = j + 1;
    std::string exp = "e";
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) exp.push_back(s[k++]);
    const std::size_t digitsStart = k;
    while (k < s.size() && IsDigit(s[k])) exp.push_back(s[k++]);
    // An exponent marker with no digits is dropped, so "2E" gives 2 where ParseNumber fails.
    if (k > digitsStart) buf += exp;
  }
  // "5." is read as "5".
  if (buf.back() == '.') buf.pop_back();
  const auto v = ToFinite(buf, negative);
  // A value that overflows, such as "1e999", gives 0.
  return v ? *v : 0.0;
}

bool IsNumeric(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Boolean: return true;
    case VarType::String: return ParseNumber(value.Text()).has_value();
    case VarType::Date:
    case VarType::Error: return false;
  }
  return false;
}

// Text must be wholly a number: "12abc" gives nothing here, where LeadingNumber would give 12.
std::optional<double> ToDouble(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty: return 0.0;
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean: return value.Number();
    case VarType::String: return ParseNumber(value.Text());
    case VarType::Error: return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// Currency is an integer scaled by 10000; the text shows the whole part and up to four decimals
// with trailing zeros dropped: -12345 gives "-1.2345" and 25000 gives "2.5".
std::string CurrencyText(std::int64_t scaled) {
  const bool negative = scaled < 0;
  // Work in unsigned so that the most negative amount does not overflow.
  const std::uint64_t mag = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string out = negative ? "-" : "";
  out += std::to_string(mag / 10000);
  std::uint64_t frac = mag % 10000;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    // Leading zeros restore the four decimal places: 50 becomes "0050", then "005", giving
    // "0.005".
    f.insert(f.begin(), 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += "." + f;
  }
  return out;
}

}  // namespace

// Errors have no text here; DisplayText shows their ErrorText instead.
std::optional<std::string> ToText(const Variant& value) {
  switch (value.Type()) {
    case VarType::Empty: return std::string();
    case VarType::Double: return GeneralNumberText(value.Number());
    case VarType::Currency: return CurrencyText(value.CurrencyScaled());
    case VarType::Date: return GeneralDateText(value.Number());
    case VarType::String: return value.Text();
    case VarType::Boolean: return std::string(value.Bool() ? "True" : "False");
    case VarType::Error: return std::nullopt;
  }
  return std::nullopt;
}

std::string DisplayText(const Variant& value) {
  if (value.IsError()) return std::string(ErrorText(value.Error()));
  auto text = ToText(value);
  return text ? std::move(*text) : std::string();
}

// Every numeric type is taken as a serial as it stands and text goes through ParseDateText; either
// way the result must lie in VB's date range, so 3000000 or NaN gives nothing.
std::optional<double> ToDateSerial(const Variant& value) {
  double serial = 0;
  switch (value.Type()) {
    case VarType::Empty: return 0.0;
    case VarType::Double:
    case VarType::Currency:
    case VarType::Date:
    case VarType::Boolean: serial = value.Number(); break;
    case VarType::String: {
      const auto parsed = ParseDateText(value.Text());
      if (!parsed) return std::nullopt;
      serial = *parsed;
      break;
    }
    case VarType::Error: return std::nullopt;
  }
  if (!std::isfinite(serial) || serial < kMinDateSerial || serial >= kMaxDateSerial) return std::nullopt;
  return serial;
}

std::string GeneralNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  const DecimalDigits d = ToDecimalDigits(value, 15);
  if (d.IsZero()) return "0";
  std::string out = d.negative ? "-" : "";
  // d.point counts the digits before the decimal point, so exp10 is the power of ten of the first
  // digit.
  const int exp10 = d.point - 1;
  // Scientific from 15 whole digits up or below 0.0001: 1e15 prints "1E+15" and 0.00001 "1E-05",
  // while 0.0001 (exp10 -4) prints "0.0001".
  if (exp10 >= 15 || exp10 < -4) {
    // Scientific form as VB writes it: "1E+20", "1.5E-07", "1.23456789012346E+15".
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back('.');
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.push_back(exp10 < 0 ? '-' : '+');
    const int e = exp10 < 0 ? -exp10 : exp10;
    // The exponent has at least two digits, as in "E+05".
    if (e < 10) out.push_back('0');
    out += std::to_string(e);
    return out;
  }
  if (d.point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.point), '0');
    out += d.digits;
    return out;
  }
  const auto intLen = static_cast<std::size_t>(d.point);
  // Digits ending before the point are padded with zeros: 1200 (digits "12", point 4) prints
  // "1200"; 1234.5 (digits "12345", point 4) prints "1234.5".
  if (d.digits.size() <= intLen) {
    out += d.digits;
    out.append(intLen - d.digits.size(), '0');
  } else {
    out.append(d.digits, 0, intLen);
    out.push_back('.');
    out.append(d.digits, intLen, std::string::npos);
  }
  return out;
}

int DecimalsOf(double value) {
  if (!std::isfinite(value)) return 0;
  const DecimalDigits d = ToDecimalDigits(value, 15);
  if (d.IsZero()) return 0;
  // The decimals of the number the general form stands for, also when that form is scientific
  // ("1.5E-07" has 8, "1E+20" none).
  const int decimals = static_cast<int>(d.digits.size()) - d.point;
  // 1234.5 (digits "12345", point 4) gives 1; a whole number such as 1200 gives 2 - 4 = -2,
  // clamped to 0.
  return decimals > 0 ? decimals : 0;
}

}  // namespace tf
