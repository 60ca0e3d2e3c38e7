/*
 * Parses a number-format code into per-section token lists and layout figures, and keeps the
 * parses in a per-thread cache. SplitSections cuts the code at unprotected semicolons.
 * ParseSection then tokenizes each part, reading literals, brackets, number parts and date letters
 * in that order, and turns month letters beside hours or seconds into minutes. A date section
 * stops there. A number section next has its fraction found, then its whole part laid out, then
 * its decimal and exponent part, each step reading the tokens the one before left. Get hands out
 * shared const parses, so callers read sections but never alter them.
 */
#include "base/FormatCode.h"

#include <unordered_map>

namespace tf {

namespace {

// Folds only ASCII capitals. Other bytes, UTF-8 ones included, pass unchanged, so comparisons
// ignore the case of code letters and nothing else.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  // A match that would run past the end fails, so callers may test at any position up to the end.
  if (pos + what.size() > s.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i) {
    if (Lower(s[pos + i]) != Lower(what[i])) return false;
  }
  return true;
}

// Counts how many characters from pos repeat the letter at pos, ignoring case: "Mmm-yy" at 0 gives
// 3. pos must lie inside s.
std::size_t RunLength(std::string_view s, std::size_t pos) {
  const char c = Lower(s[pos]);
  std::size_t n = 0;
  while (pos + n < s.size() && Lower(s[pos + n]) == c) ++n;
  return n;
}

bool IsHour(FmtKind k) { return k == FmtKind::Hour || k == FmtKind::Hour2 || k == FmtKind::ElapsedHours; }
bool IsSecond(FmtKind k) { return k == FmtKind::Second || k == FmtKind::Second2 || k == FmtKind::ElapsedSeconds; }
// Relies on the enum's order: every kind declared from Day on is a date or time part, so a new
// non-date kind must go before Day.
bool IsDatePart(FmtKind k) { return k >= FmtKind::Day; }

void AddLiteral(std::vector<FmtToken>& tokens, std::string_view text) {
  // Joining with a preceding literal keeps text such as "/8" in one token, which FindFraction
  // reads as a slash and a fixed denominator.
  if (!tokens.empty() && tokens.back().kind == FmtKind::Literal) {
    tokens.back().text.append(text);
    return;
  }
  FmtToken t;
  t.kind = FmtKind::Literal;
  t.text = std::string(text);
  tokens.push_back(std::move(t));
}

void Add(std::vector<FmtToken>& tokens, FmtKind kind, char ch = 0) {
  FmtToken t;
  t.kind = kind;
  t.ch = ch;
  tokens.push_back(std::move(t));
}

// Splits at ";" outside quotes, escapes and brackets.
std::vector<std::string_view> SplitSections(std::string_view code) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  bool quoted = false;
  bool bracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      if (c == '"') quoted = false;
    } else if (bracket) {
      if (c == ']') bracket = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      bracket = true;
    } else if (c == '\\' || c == '*' || c == '_') {
      // Skipping the escaped, fill or blank-width character keeps a ";" after it, as in "0\;0",
      // from splitting the code.
      ++i;  // the next character belongs to this one
    } else if (c == ';') {
      parts.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // The tail is always added, so an empty code gives one empty section and "0;" gives "0" and an
  // empty one. An unclosed quote or bracket keeps the rest of the code in the last section.
  parts.push_back(code.substr(start));
  return parts;
}

// Quoted text, escaped characters, fill and blank-width marks: true when one was read at i.
bool ReadLiteral(std::string_view s, std::size_t& i, std::vector<FmtToken>& tokens) {
  const char c = s[i];
  if (c == '"') {
    const std::size_t close = s.find('"', i + 1);
    // An unclosed quote takes the rest of the section as text; i then lands one past the end,
    // which ends the tokenizer's loop.
    const std::size_t end = close == std::string_view::npos ? s.size() : close;
    AddLiteral(tokens, s.substr(i + 1, end - i - 1));
    i = end + 1;
    return true;
  }
  if (c == '\\') {
    // A trailing backslash adds nothing.
    if (i + 1 < s.size()) AddLiteral(tokens, s.substr(i + 1, 1));
    i += 2;
    return true;
  }
  if (c == '*') {  // fill with the next character: no column width here, so nothing
    i += 2;
    return true;
  }
  if (c == '_') {  // the width of the next character: a blank
    AddLiteral(tokens, " ");
    i += 2;
    return true;
  }
  return false;
}

// "[...]": elapsed time; colours, conditions and locale tags are not shown.
void ReadBracket(std::string_view s, std::size_t& i, std::vector<FmtToken>& tokens) {
  const std::size_t close = s.find(']', i + 1);
  const std::size_t end = close == std::string_view::npos ? s.size() : close;
  const std::string_view inner = s.substr(i + 1, end - i - 1);
  // Only one letter repeated counts: "[hh]" gives ElapsedHours with ch 2, the run's length, while
  // "[Red]" or "[>=100]" add no token.
  if (!inner.empty() && RunLength(inner, 0) == inner.size()) {
    const char k = Lower(inner[0]);
    if (k == 'h') Add(tokens, FmtKind::ElapsedHours, static_cast<char>(inner.size()));
    if (k == 'm') Add(tokens, FmtKind::ElapsedMinutes, static_cast<char>(inner.size()));
    if (k == 's') Add(tokens, FmtKind::ElapsedSeconds, static_cast<char>(inner.size()));
  }
  i = end + 1;
}

// What the tokenizer of one section has seen so far.
struct ScanState {
  bool seenPoint = false;
  bool seenExponent = false;
};

// Digit placeholders, point, comma, percent, exponent, "@" and "General": true when one was read.
bool ReadNumberPart(std::string_view s, std::size_t& i, FmtSection& sec, ScanState& state) {
  auto& tokens = sec.tokens;
  const char c = s[i];
  if (c == '0' || c == '#' || c == '?') {
    Add(tokens, FmtKind::Digit, c);
    sec.hasDigits = true;
    ++i;
    return true;
  }
  // A second point, or a point after the exponent, is not taken here and ends up a literal.
  if (c == '.' && !state.seenPoint && !state.seenExponent) {
    Add(tokens, FmtKind::Point);
    state.seenPoint = true;
    ++i;
    return true;
  }
  if (c == ',' || c == '%') {
    Add(tokens, c == ',' ? FmtKind::Comma : FmtKind::Percent);
    ++i;
    return true;
  }
  // E is an exponent only when a sign follows and none was seen. A bare "e" is not a date letter
  // either, so it becomes a literal.
  if (Lower(c) == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && !state.seenExponent) {
    FmtToken t;
    t.kind = FmtKind::Exponent;
    t.ch = c;
    t.sign = s[i + 1];
    tokens.push_back(std::move(t));
    state.seenExponent = true;
    i += 2;
    return true;
  }
  if (c == '@') {
    Add(tokens, FmtKind::Text);
    sec.hasText = true;
    ++i;
    return true;
  }
  // Matched before the date letters, whatever its case. It sets hasDigits, so the section counts
  // as numeric.
  if (StartsWithNoCase(s, i, "general")) {
    Add(tokens, FmtKind::General);
    sec.hasDigits = true;
    i += 7;
    return true;
  }
  return false;
}

// AM/PM markers and the date and time letters: true when one was read.
bool ReadDatePart(std::string_view s, std::size_t& i, FmtSection& sec) {
  auto& tokens = sec.tokens;
  if (StartsWithNoCase(s, i, "am/pm") || StartsWithNoCase(s, i, "a/p") || StartsWithNoCase(s, i, "ampm")) {
    // "am/pm" is tested first, then "a/p"; otherwise it was "ampm" and takes four characters.
    const std::size_t len = StartsWithNoCase(s, i, "am/pm") ? 5 : StartsWithNoCase(s, i, "a/p") ? 3 : 4;
    FmtToken t;
    t.kind = FmtKind::AmPm;
    t.text = std::string(s.substr(i, len));
    tokens.push_back(std::move(t));
    sec.twelveHour = true;
    i += len;
    return true;
  }
  const char lc = Lower(s[i]);
  // Runs are counted only for letters; any other character has run 1.
  const std::size_t run = (lc >= 'a' && lc <= 'z') ? RunLength(s, i) : 1;
  switch (lc) {
    case 'd': {
      static constexpr FmtKind kinds[] = {FmtKind::Day, FmtKind::Day2, FmtKind::DayAbbr,
                                          FmtKind::DayName, FmtKind::ShortDate, FmtKind::LongDate};
      // Runs of 1 to 6 "d" pick Day to LongDate, and longer runs stay LongDate: "ddddd" is
      // ShortDate.
      Add(tokens, kinds[run > 6 ? 5 : run - 1]);
      break;
    }
    case 'm': {
      static constexpr FmtKind kinds[] = {FmtKind::Month, FmtKind::Month2, FmtKind::MonthAbbr,
                                          FmtKind::MonthName, FmtKind::MonthLetter};
      // Five "m" give MonthLetter, six or more MonthName. "m" and "mm" may still become minutes in
      // ResolveMinutes.
      Add(tokens, kinds[run > 5 ? 3 : run - 1]);
      break;
    }
    // Three or more "y" give the four-digit year.
    case 'y': Add(tokens, run == 1 ? FmtKind::DayOfYear : run == 2 ? FmtKind::Year2 : FmtKind::Year4); break;
    case 'w': Add(tokens, run == 1 ? FmtKind::WeekdayNumber : FmtKind::WeekOfYear); break;
    // Each "q" consumes one character, so "qq" yields two Quarter tokens.
    case 'q': Add(tokens, FmtKind::Quarter); i += 1; return true;
    case 'h': Add(tokens, run == 1 ? FmtKind::Hour : FmtKind::Hour2); break;
    case 'n': Add(tokens, run == 1 ? FmtKind::Minute : FmtKind::Minute2); break;
    case 's': Add(tokens, run == 1 ? FmtKind::Second : FmtKind::Second2); break;
    case 'c': Add(tokens, FmtKind::GeneralDate); i += 1; return true;
    case 't':
      // Only "ttttt" is a long time. Returning false with i unchanged lets Tokenize copy the "t"
      // as a literal.
      if (run != 5) return false;
      Add(tokens, FmtKind::LongTime);
      break;
    default: return false;
  }
  i += run;
  return true;
}

void Tokenize(std::string_view s, FmtSection& sec) {
  ScanState state;
  std::size_t i = 0;
  // Number parts are tried before date letters, so "General" is not split into letters such as "n"
  // (minute).
  while (i < s.size()) {
    if (ReadLiteral(s, i, sec.tokens)) continue;
    if (s[i] == '[') {
      ReadBracket(s, i, sec.tokens);
      continue;
    }
    if (ReadNumberPart(s, i, sec, state) || ReadDatePart(s, i, sec)) continue;
    // Anything else stands for itself (bytes are copied in order, so UTF-8 stays whole).
    AddLiteral(sec.tokens, s.substr(i, 1));
    ++i;
  }
}

// "m" and "mm" right after an hour or right before a second mean minutes.
void ResolveMinutes(std::vector<FmtToken>& tokens) {
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    FmtKind& kind = tokens[k].kind;
    if (kind != FmtKind::Month && kind != FmtKind::Month2) continue;
    bool minute = false;
    // Looks back past literals to the nearest other token. In "h:mm" the ":" is skipped and Hour
    // makes "mm" Minute2; in "m/d/yy" nothing precedes "m".
    for (std::size_t j = k; j-- > 0;) {
      if (tokens[j].kind == FmtKind::Literal) continue;
      minute = IsHour(tokens[j].kind);
      break;
    }
    if (!minute) {
      // Searched only when the backward look failed: in "mm:ss" the second after it makes "mm"
      // minutes.
      for (std::size_t j = k + 1; j < tokens.size(); ++j) {
        if (tokens[j].kind == FmtKind::Literal) continue;
        minute = IsSecond(tokens[j].kind);
        break;
      }
    }
    if (minute) kind = kind == FmtKind::Month ? FmtKind::Minute : FmtKind::Minute2;
  }
}

// "?/?" after digit placeholders makes a fraction: the numerator's placeholders, "/", and the
// denominator's placeholders or digits become one Fraction token.
void FindFraction(FmtSection& sec) {
  auto& tokens = sec.tokens;
  // Starts at 1, since the slash needs a placeholder right before it.
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    const FmtToken& slash = tokens[k];
    if (slash.kind != FmtKind::Literal || slash.text.empty() || slash.text[0] != '/' ||
        tokens[k - 1].kind != FmtKind::Digit)
      continue;
    std::size_t numStart = k;
    while (numStart > 0 && tokens[numStart - 1].kind == FmtKind::Digit) --numStart;
    FmtToken fraction;
    fraction.kind = FmtKind::Fraction;
    std::size_t denEnd = k + 1;
    std::string rest;
    if (slash.text.size() > 1) {
      std::size_t digits = 1;
      while (digits < slash.text.size() && digits < 7 && slash.text[digits] >= '0' && slash.text[digits] <= '9') ++digits;
      // A slash followed by neither digits nor placeholders stays a literal, and the search goes
      // on.
      if (digits == 1) continue;
      std::string fixed = slash.text.substr(1, digits - 1);
      rest = slash.text.substr(digits);
      // "/100" reads as "/1" and two "0" placeholders.
      while (rest.empty() && denEnd < tokens.size() && tokens[denEnd].kind == FmtKind::Digit &&
             tokens[denEnd].ch == '0' && fixed.size() < 6) {
        fixed.push_back('0');
        ++denEnd;
      }
      // std::stoi gets one to six decimal digits here. "/0" gives 0, and the slash stays a
      // literal.
      sec.fixedDenominator = std::stoi(fixed);
      if (sec.fixedDenominator == 0) continue;
    } else {
      while (denEnd < tokens.size() && tokens[denEnd].kind == FmtKind::Digit) sec.denominator.push_back(tokens[denEnd++].ch);
      if (sec.denominator.empty()) continue;
    }
    for (std::size_t j = numStart; j < k; ++j) sec.numerator.push_back(tokens[j].ch);
    sec.fraction = true;
    // Numerator, slash and denominator tokens become one Fraction token, and any text left in the
    // slash literal after the fixed digits goes right after it. Only the first fraction in a
    // section is taken.
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(numStart), tokens.begin() + static_cast<std::ptrdiff_t>(denEnd));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(numStart), std::move(fraction));
    if (!rest.empty()) {
      FmtToken literal;
      literal.text = std::move(rest);
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(numStart) + 1, std::move(literal));
    }
    return;
  }
}

// The whole part runs up to the point (or the exponent, or the end): numbers its placeholders
// from the right and decides what each comma means. Returns where the whole part ends.
std::size_t LayOutWholePart(FmtSection& sec, bool& seenDigit) {
  auto& tokens = sec.tokens;
  // With no point, exponent or fraction, the whole section is the whole part.
  std::size_t intEnd = tokens.size();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind == FmtKind::Point || tokens[k].kind == FmtKind::Exponent || tokens[k].kind == FmtKind::Fraction) {
      intEnd = k;
      break;
    }
  }
  std::size_t lastIntDigit = tokens.size();
  for (std::size_t k = 0; k < intEnd; ++k) {
    if (tokens[k].kind == FmtKind::Digit) {
      ++sec.intDigits;
      lastIntDigit = k;
    }
  }
  // Positions count down from intDigits, so the rightmost placeholder gets 1: "#,##0" numbers its
  // placeholders 4, 3, 2, 1.
  int pos = sec.intDigits;
  seenDigit = false;
  for (std::size_t k = 0; k < intEnd; ++k) {
    FmtToken& t = tokens[k];
    if (t.kind == FmtKind::Digit) {
      t.position = pos;
      // Keeps the position of the leftmost "0", since every place right of it shows a digit: "#0#"
      // gives 2, "0###" gives 4.
      if (t.ch == '0' && sec.forcedWidth == 0) sec.forcedWidth = pos;
      if (t.ch != '0') sec.intAllZero = false;
      --pos;
      seenDigit = true;
    } else if (t.kind == FmtKind::Comma) {
      // Between placeholders it groups thousands; after the last one ("0,", "#,##0,.0") it
      // scales by 1000; before any it is just a comma.
      if (seenDigit && k < lastIntDigit) {
        // In "#,##0" the comma at index 1 lies before the last placeholder at index 4, so it
        // groups; in "0," it follows it, so it scales.
        sec.grouping = true;
      } else if (seenDigit && k > lastIntDigit) {
        ++sec.scaleCommas;
      } else {
        // A comma before any placeholder, as in ",0", is turned into text.
        t.kind = FmtKind::Literal;
        t.text.assign(1, ',');
      }
    }
  }
  return intEnd;
}

// After the point a comma that follows the last placeholder scales ("0.0,," is millions);
// one between placeholders is dropped; in the exponent it is shown as it is.
void LayOutFraction(FmtSection& sec, std::size_t intEnd, bool seenDigit) {
  auto& tokens = sec.tokens;
  std::size_t lastFracDigit = intEnd;
  // Only placeholders before the exponent count, so lastFracDigit is the last decimal placeholder,
  // or intEnd when there is none.
  for (std::size_t k = intEnd; k < tokens.size() && tokens[k].kind != FmtKind::Exponent; ++k) {
    if (tokens[k].kind == FmtKind::Digit) lastFracDigit = k;
  }
  bool inExponent = false;
  for (std::size_t k = intEnd; k < tokens.size(); ++k) {
    FmtToken& t = tokens[k];
    if (t.kind == FmtKind::Exponent) {
      inExponent = true;
      sec.hasExponent = true;
    } else if (t.kind == FmtKind::Digit) {
      if (inExponent) {
        // Exponent "#" placeholders add no minimum width: "0.00E+00" gives expMinDigits 2.
        if (t.ch == '0') ++sec.expMinDigits;
      } else {
        ++sec.decDigits;
      }
    } else if (t.kind == FmtKind::Comma) {
      if (inExponent) {
        t.kind = FmtKind::Literal;
        t.text.assign(1, ',');
      } else if (k > lastFracDigit && (seenDigit || lastFracDigit > intEnd)) {
        ++sec.scaleCommas;
      }
    }
  }
}

FmtSection ParseSection(std::string_view s) {
  FmtSection sec;
  // Taken from the raw text before tokenizing: a section holding only "[Red]" is not empty, though
  // it yields no token.
  sec.empty = s.empty();
  Tokenize(s, sec);
  ResolveMinutes(sec.tokens);
  for (const FmtToken& t : sec.tokens) {
    if (IsDatePart(t.kind)) sec.isDate = true;
  }
  // A date section keeps its number-layout fields at their defaults.
  if (sec.isDate) return sec;
  FindFraction(sec);
  bool seenDigit = false;
  const std::size_t intEnd = LayOutWholePart(sec, seenDigit);
  LayOutFraction(sec, intEnd, seenDigit);
  for (const FmtToken& t : sec.tokens) {
    // Each "%" is counted: "0%%" gives percents 2, a factor of 10000.
    if (t.kind == FmtKind::Percent) ++sec.percents;
  }
  return sec;
}

}  // namespace

FormatCode::FormatCode(std::string_view code) {
  // SplitSections yields at least one part, so sections_ is never empty.
  for (std::string_view part : SplitSections(code)) sections_.push_back(ParseSection(part));
}

namespace {
struct CodeHash {
  using is_transparent = void;
  // Hashing strings and string views alike, together with std::equal_to<>, lets find take the
  // string_view directly.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

std::shared_ptr<const FormatCode> FormatCode::Get(std::string_view code) {
  // Being thread_local, the cache needs no lock, and each thread parses a given code once until a
  // clear.
  thread_local std::unordered_map<std::string, std::shared_ptr<const FormatCode>, CodeHash, std::equal_to<>> cache;
  const auto it = cache.find(code);  // no copy of the code for a hit
  if (it != cache.end()) return it->second;
  // Dropping the whole cache at 256 codes bounds its memory; parses already handed out stay alive
  // through their shared_ptr.
  if (cache.size() >= 256) cache.clear();  // bounded: codes come from cells and files
  auto parsed = std::make_shared<const FormatCode>(code);
  cache.emplace(std::string(code), parsed);
  return parsed;
}

}  // namespace tf
