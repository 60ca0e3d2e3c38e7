#include "base/FormatCode.h"

#include <unordered_map>

namespace tf {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  if (pos + what.size() > s.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i) {
    if (Lower(s[pos + i]) != Lower(what[i])) return false;
  }
  return true;
}

std::size_t RunLength(std::string_view s, std::size_t pos) {
  const char c = Lower(s[pos]);
  std::size_t n = 0;
  while (pos + n < s.size() && Lower(s[pos + n]) == c) ++n;
  return n;
}

bool IsHour(FmtKind k) { return k == FmtKind::Hour || k == FmtKind::Hour2 || k == FmtKind::ElapsedHours; }
bool IsSecond(FmtKind k) { return k == FmtKind::Second || k == FmtKind::Second2 || k == FmtKind::ElapsedSeconds; }
bool IsDatePart(FmtKind k) { return k >= FmtKind::Day; }

void AddLiteral(std::vector<FmtToken>& tokens, std::string_view text) {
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
      ++i;  // the next character belongs to this one
    } else if (c == ';') {
      parts.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(code.substr(start));
  return parts;
}

FmtSection ParseSection(std::string_view s) {
  FmtSection sec;
  sec.empty = s.empty();
  auto& tokens = sec.tokens;
  bool seenPoint = false;
  bool seenExponent = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    const char lc = Lower(c);
    if (c == '"') {
      const std::size_t close = s.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      AddLiteral(tokens, s.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < s.size()) AddLiteral(tokens, s.substr(i + 1, 1));
      i += 2;
      continue;
    }
    if (c == '*') {  // fill with the next character: no column width here, so nothing
      i += 2;
      continue;
    }
    if (c == '_') {  // the width of the next character: a blank
      AddLiteral(tokens, " ");
      i += 2;
      continue;
    }
    if (c == '[') {
      const std::size_t close = s.find(']', i + 1);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      const std::string_view inner = s.substr(i + 1, end - i - 1);
      // Elapsed time; colours, conditions and locale tags are not shown.
      if (!inner.empty() && RunLength(inner, 0) == inner.size()) {
        const char k = Lower(inner[0]);
        if (k == 'h') Add(tokens, FmtKind::ElapsedHours, static_cast<char>(inner.size()));
        if (k == 'm') Add(tokens, FmtKind::ElapsedMinutes, static_cast<char>(inner.size()));
        if (k == 's') Add(tokens, FmtKind::ElapsedSeconds, static_cast<char>(inner.size()));
      }
      i = end + 1;
      continue;
    }
    if (c == '0' || c == '#' || c == '?') {
      Add(tokens, FmtKind::Digit, c);
      sec.hasDigits = true;
      ++i;
      continue;
    }
    if (c == '.' && !seenPoint && !seenExponent) {
      Add(tokens, FmtKind::Point);
      seenPoint = true;
      ++i;
      continue;
    }
    if (c == ',') {
      Add(tokens, FmtKind::Comma);
      ++i;
      continue;
    }
    if (c == '%') {
      Add(tokens, FmtKind::Percent);
      ++i;
      continue;
    }
    if (lc == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && !seenExponent) {
      FmtToken t;
      t.kind = FmtKind::Exponent;
      t.ch = c;
      t.sign = s[i + 1];
      tokens.push_back(std::move(t));
      seenExponent = true;
      i += 2;
      continue;
    }
    if (c == '@') {
      Add(tokens, FmtKind::Text);
      sec.hasText = true;
      ++i;
      continue;
    }
    if (StartsWithNoCase(s, i, "general")) {
      Add(tokens, FmtKind::General);
      sec.hasDigits = true;
      i += 7;
      continue;
    }
    if (StartsWithNoCase(s, i, "am/pm") || StartsWithNoCase(s, i, "a/p") || StartsWithNoCase(s, i, "ampm")) {
      const std::size_t len = StartsWithNoCase(s, i, "am/pm") ? 5 : StartsWithNoCase(s, i, "a/p") ? 3 : 4;
      FmtToken t;
      t.kind = FmtKind::AmPm;
      t.text = std::string(s.substr(i, len));
      tokens.push_back(std::move(t));
      sec.twelveHour = true;
      i += len;
      continue;
    }
    const std::size_t run = (lc >= 'a' && lc <= 'z') ? RunLength(s, i) : 1;
    switch (lc) {
      case 'd': {
        static constexpr FmtKind kinds[] = {FmtKind::Day, FmtKind::Day2, FmtKind::DayAbbr,
                                            FmtKind::DayName, FmtKind::ShortDate, FmtKind::LongDate};
        Add(tokens, kinds[run > 6 ? 5 : run - 1]);
        i += run;
        continue;
      }
      case 'm': {
        static constexpr FmtKind kinds[] = {FmtKind::Month, FmtKind::Month2, FmtKind::MonthAbbr,
                                            FmtKind::MonthName, FmtKind::MonthLetter};
        Add(tokens, kinds[run > 5 ? 3 : run - 1]);
        i += run;
        continue;
      }
      case 'y':
        Add(tokens, run == 1 ? FmtKind::DayOfYear : run == 2 ? FmtKind::Year2 : FmtKind::Year4);
        i += run;
        continue;
      case 'w':
        Add(tokens, run == 1 ? FmtKind::WeekdayNumber : FmtKind::WeekOfYear);
        i += run;
        continue;
      case 'q':
        Add(tokens, FmtKind::Quarter);
        i += 1;
        continue;
      case 'h':
        Add(tokens, run == 1 ? FmtKind::Hour : FmtKind::Hour2);
        i += run;
        continue;
      case 'n':
        Add(tokens, run == 1 ? FmtKind::Minute : FmtKind::Minute2);
        i += run;
        continue;
      case 's':
        Add(tokens, run == 1 ? FmtKind::Second : FmtKind::Second2);
        i += run;
        continue;
      case 'c':
        Add(tokens, FmtKind::GeneralDate);
        i += 1;
        continue;
      case 't':
        if (run == 5) {
          Add(tokens, FmtKind::LongTime);
          i += 5;
          continue;
        }
        break;
      default: break;
    }
    // Anything else stands for itself (one whole UTF-8 sequence at a time is not needed: bytes
    // are copied in order).
    AddLiteral(tokens, s.substr(i, 1));
    ++i;
  }

  // "m" and "mm" right after an hour or right before a second mean minutes.
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    FmtKind& kind = tokens[k].kind;
    if (kind != FmtKind::Month && kind != FmtKind::Month2) continue;
    bool minute = false;
    for (std::size_t j = k; j-- > 0;) {
      if (tokens[j].kind == FmtKind::Literal) continue;
      minute = IsHour(tokens[j].kind);
      break;
    }
    if (!minute) {
      for (std::size_t j = k + 1; j < tokens.size(); ++j) {
        if (tokens[j].kind == FmtKind::Literal) continue;
        minute = IsSecond(tokens[j].kind);
        break;
      }
    }
    if (minute) kind = kind == FmtKind::Month ? FmtKind::Minute : FmtKind::Minute2;
  }

  for (const FmtToken& t : tokens) {
    if (IsDatePart(t.kind)) sec.isDate = true;
  }
  if (sec.isDate) return sec;

  // Number layout. The whole part runs up to the point (or the exponent, or the end).
  std::size_t intEnd = tokens.size();
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind == FmtKind::Point || tokens[k].kind == FmtKind::Exponent) {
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
  int pos = sec.intDigits;
  bool seenDigit = false;
  for (std::size_t k = 0; k < intEnd; ++k) {
    FmtToken& t = tokens[k];
    if (t.kind == FmtKind::Digit) {
      t.position = pos;
      if (t.ch == '0' && sec.forcedWidth == 0) sec.forcedWidth = pos;
      if (t.ch != '0') sec.intAllZero = false;
      --pos;
      seenDigit = true;
    } else if (t.kind == FmtKind::Comma) {
      // Between placeholders it groups thousands; after the last one ("0,", "#,##0,.0") it
      // scales by 1000; before any it is just a comma.
      if (seenDigit && k < lastIntDigit) {
        sec.grouping = true;
      } else if (seenDigit && k > lastIntDigit) {
        ++sec.scaleCommas;
      } else {
        t.kind = FmtKind::Literal;
        t.text.assign(1, ',');
      }
    }
  }
  // After the point a comma that follows the last placeholder scales ("0.0,," is millions);
  // one between placeholders is dropped; in the exponent it is shown as it is.
  std::size_t lastFracDigit = intEnd;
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
  for (const FmtToken& t : tokens) {
    if (t.kind == FmtKind::Percent) ++sec.percents;
  }
  return sec;
}

}  // namespace

FormatCode::FormatCode(std::string_view code) {
  for (std::string_view part : SplitSections(code)) sections_.push_back(ParseSection(part));
}

namespace {
struct CodeHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

std::shared_ptr<const FormatCode> FormatCode::Get(std::string_view code) {
  thread_local std::unordered_map<std::string, std::shared_ptr<const FormatCode>, CodeHash, std::equal_to<>> cache;
  const auto it = cache.find(code);  // no copy of the code for a hit
  if (it != cache.end()) return it->second;
  if (cache.size() >= 256) cache.clear();  // bounded: codes come from cells and files
  auto parsed = std::make_shared<const FormatCode>(code);
  cache.emplace(std::string(code), parsed);
  return parsed;
}

}  // namespace tf
