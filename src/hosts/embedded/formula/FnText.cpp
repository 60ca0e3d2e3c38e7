// Text functions: LEN, LEFT, RIGHT, MID, UPPER, LOWER, PROPER, TRIM, CLEAN, SUBSTITUTE,
// REPLACE, FIND, SEARCH, EXACT, CONCATENATE, CONCAT, TEXTJOIN, TEXT, FIXED, DOLLAR, VALUE,
// NUMBERVALUE, REPT, CHAR, CODE, UNICHAR, UNICODE.
// Positions and lengths count characters, not bytes.

#include <cmath>

#include "base/DateSerial.h"
#include "base/Format.h"
#include "base/Rounding.h"
#include "base/Text.h"
#include "base/TextDecoding.h"
#include "base/Utf8.h"
#include "hosts/embedded/formula/FnSupport.h"
#include "hosts/embedded/formula/FunctionTable.h"
#include "hosts/embedded/formula/Wildcard.h"

namespace tf::formula {

namespace {

// This is a double copy of the limit, so it compares directly with lengths held as doubles.
constexpr double kMaxTextLength = static_cast<double>(kMaxTextChars);

// A result longer than a cell can hold is #VALUE!.
Value Text(std::string s) {
  // The byte count is checked first. A UTF-8 text never has more characters than bytes, so
  // Utf8Length is only worked out when the bytes exceed the limit.
  if (s.size() > kMaxTextChars && Utf8Length(s) > kMaxTextChars) return Value::Err(ErrorCode::Value);
  return Value(Variant(std::move(s)));
}

Value Len(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  return Value(Variant(static_cast<double>(Utf8Length(s))));
}

// A character count argument: absent means 1, negative is #VALUE!.
bool CountArg(const EvalContext& cx, std::span<Value> args, std::size_t i, double& n, Value& err) {
  n = 1;
  if (args.size() <= i) return true;
  if (!IntegerArg(cx, args[i], n, err)) return false;
  if (n < 0) {
    err = Value::Err(ErrorCode::Value);
    return false;
  }
  return true;
}

// The cap keeps the cast to size_t in range for huge counts. Callers pass values they have already
// checked are not negative.
std::size_t Clamp(double n) { return n > 1e9 ? static_cast<std::size_t>(1e9) : static_cast<std::size_t>(n); }

Value Left(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  double n = 1;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !CountArg(cx, args, 1, n, err)) return err;
  // The count of characters becomes the byte position that many characters on, and the substring
  // runs up to it.
  return Text(s.substr(0, Utf8Skip(s, 0, Clamp(n))));
}

Value Right(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  double n = 1;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !CountArg(cx, args, 1, n, err)) return err;
  const std::size_t len = Utf8Length(s);
  const std::size_t keep = std::min(len, Clamp(n));
  // At most the whole text is kept, and the characters before it are skipped. For "héllo" with n =
  // 2, len is 5, 3 characters are skipped, and the result is "lo".
  return Text(s.substr(Utf8Skip(s, 0, len - keep)));
}

Value Mid(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  double start = 0, n = 0;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !IntegerArg(cx, args[1], start, err) || !IntegerArg(cx, args[2], n, err))
    return err;
  if (start < 1 || n < 0) return Value::Err(ErrorCode::Value);
  // start is 1-based, and the check above keeps start - 1 from being negative.
  const std::size_t from = Utf8Skip(s, 0, Clamp(start - 1));
  const std::size_t to = Utf8Skip(s, from, Clamp(n));
  return Text(s.substr(from, to - from));
}

Value Upper(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  return Text(ToUpper(s));
}

Value Lower(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  return Text(ToLower(s));
}

// Upper (title) case after anything that is not a letter, lower case elsewhere:
// "o'neil-smith 2nd" becomes "O'Neil-Smith 2Nd", as the spreadsheet does.
Value Proper(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  return Text(ToProper(s));
}

// Blanks at both ends go, and runs of blanks inside become one.
Value TrimFn(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  std::string out;
  out.reserve(s.size());
  // pending marks spaces seen after some output. A single space is written only when another
  // character follows, so leading and trailing spaces vanish. "  a   b  " becomes "a b". Only the
  // plain space counts as a blank here; tabs are kept.
  bool pending = false;
  for (char c : s) {
    if (c == ' ') {
      pending = !out.empty();
      continue;
    }
    if (pending) out.push_back(' ');
    pending = false;
    out.push_back(c);
  }
  return Text(std::move(out));
}

Value Clean(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  std::string out;
  out.reserve(s.size());
  // Bytes below 32 are dropped. The bytes of multi-byte UTF-8 characters are all 128 or more, so
  // those characters survive whole.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 32) out.push_back(c);
  return Text(std::move(out));
}

Value Substitute(const EvalContext& cx, std::span<Value> args) {
  std::string s, from, to;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !TextArg(cx, args[1], from, err) || !TextArg(cx, args[2], to, err)) return err;
  double instance = 0;
  // An instance of 0, which is only possible when the argument is absent, means replace every
  // match.
  if (args.size() > 3) {
    if (!IntegerArg(cx, args[3], instance, err)) return err;
    if (instance < 1) return Value::Err(ErrorCode::Value);
  }
  // Empty search text leaves the text unchanged.
  if (from.empty()) return Text(std::move(s));
  std::string out;
  std::size_t pos = 0;
  double seen = 0;
  for (;;) {
    // The search resumes after each match, so matches never overlap: SUBSTITUTE("aaa","aa","b")
    // gives "ba".
    const std::size_t hit = s.find(from, pos);
    if (hit == std::string::npos) break;
    ++seen;
    out.append(s, pos, hit - pos);
    out += (instance == 0 || seen == instance) ? to : from;
    pos = hit + from.size();
    // The output is bounded at four bytes per allowed character while it grows; Text checks the
    // final length in characters.
    if (out.size() > 4 * kMaxTextLength) return Value::Err(ErrorCode::Value);
  }
  out.append(s, pos, std::string::npos);
  return Text(std::move(out));
}

Value Replace(const EvalContext& cx, std::span<Value> args) {
  std::string s, with;
  double start = 0, n = 0;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !IntegerArg(cx, args[1], start, err) || !IntegerArg(cx, args[2], n, err) ||
      !TextArg(cx, args[3], with, err))
    return err;
  if (start < 1 || n < 0) return Value::Err(ErrorCode::Value);
  // For REPLACE("abcdef",2,3,"X"), from lies after "a" and to lies 3 characters later, giving "a"
  // + "X" + "ef" = "aXef".
  const std::size_t from = Utf8Skip(s, 0, Clamp(start - 1));
  const std::size_t to = Utf8Skip(s, from, Clamp(n));
  return Text(s.substr(0, from) + with + s.substr(to));
}

// FIND (letter case matters, no wildcards) and SEARCH (case ignored, wildcards).
Value FindOrSearch(const EvalContext& cx, std::span<Value> args, bool search) {
  std::string what, within;
  double start = 1;
  Value err;
  if (!TextArg(cx, args[0], what, err) || !TextArg(cx, args[1], within, err)) return err;
  if (args.size() > 2 && !IntegerArg(cx, args[2], start, err)) return err;
  const std::size_t len = Utf8Length(within);
  // The start may be one past the end only when searching for empty text. FIND("","abc",4) gives
  // 4, while FIND("x","abc",4) gives #VALUE!.
  if (start < 1 || start > static_cast<double>(len) + (what.empty() ? 1 : 0)) return Value::Err(ErrorCode::Value);
  if (what.empty()) return Value(Variant(start));
  const std::size_t first = static_cast<std::size_t>(start) - 1;
  if (!search) {
    // FIND searches bytes from the byte offset of the start character, then turns the hit back
    // into a character position.
    const std::size_t hit = within.find(what, Utf8Skip(within, 0, first));
    if (hit == std::string::npos) return Value::Err(ErrorCode::Value);
    return Value(Variant(static_cast<double>(Utf8Length(std::string_view(within).substr(0, hit)) + 1)));
  }
  // Folding maps one character to one, so positions in the folded text are the text's own.
  const std::u32string text = Utf8ToUtf32(FoldCase(within));
  std::u32string pattern = Utf8ToUtf32(FoldCase(what));
  if (!HasWildcards(pattern)) {
    // In UTF-32 the index is already a character position.
    const std::size_t hit = text.find(pattern, first);
    if (hit == std::u32string::npos) return Value::Err(ErrorCode::Value);
    return Value(Variant(static_cast<double>(hit + 1)));
  }
  // A pattern that starts with "*" matches from the first position if from any.
  const std::size_t last = pattern.front() == U'*' ? std::min(first + 1, text.size()) : text.size();
  // The trailing "*" lets the pattern match text that only begins at position i, not the whole
  // rest of the text.
  pattern.push_back(U'*');
  // The first start position that matches is reported, 1-based.
  for (std::size_t i = first; i < last; ++i)
    if (WildcardMatch(pattern, std::u32string_view(text).substr(i))) return Value(Variant(static_cast<double>(i + 1)));
  return Value::Err(ErrorCode::Value);
}

Value Find(const EvalContext& cx, std::span<Value> args) { return FindOrSearch(cx, args, false); }
Value Search(const EvalContext& cx, std::span<Value> args) { return FindOrSearch(cx, args, true); }

Value Exact(const EvalContext& cx, std::span<Value> args) {
  std::string a, b;
  Value err;
  if (!TextArg(cx, args[0], a, err) || !TextArg(cx, args[1], b, err)) return err;
  // The comparison is byte by byte, so letter case matters.
  return Value(Variant(a == b));
}

Value Concatenate(const EvalContext& cx, std::span<Value> args) {
  std::string out;
  for (const Value& arg : args) {
    std::string s;
    Value err;
    if (!TextArg(cx, arg, s, err)) return err;
    out += s;
    // The length is checked after each argument, so a long run of arguments fails early.
    if (static_cast<double>(out.size()) > 4 * kMaxTextLength) return Value::Err(ErrorCode::Value);
  }
  return Text(std::move(out));
}

// CONCAT joins every cell of its ranges, where CONCATENATE takes one value per argument.
Value Concat(const EvalContext& cx, std::span<Value> args) {
  std::string out;
  Value err;
  bool failed = false;
  for (const Value& arg : args) {
    // Every value is turned into text, blanks included, and the first error value ends the join
    // with that error.
    ForEachValue(cx, arg, [&](const Variant& item, bool) {
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      out += CoerceToText(item);
      if (static_cast<double>(out.size()) > 4 * kMaxTextLength) {
        err = Value::Err(ErrorCode::Value);
        failed = true;
        return false;
      }
      return true;
    });
    if (failed) return err;
  }
  return Text(std::move(out));
}

// The spreadsheet's format codes differ from the shared formatter's in two letters: minutes are
// "m" next to hours or seconds (the formatter also reads "n"), and "y" alone is the year (the
// formatter's day of the year). Rewrites each such "m"/"mm" as "n"/"nn" and a lone "y" as "yy",
// leaving quoted and escaped text and the AM/PM and A/P markers alone.
std::string SpreadsheetCodeForFormatter(std::string_view code) {
  // pos and len locate a run of one letter in the code. A run from an elapsed-time bracket has len
  // 0: it is never rewritten, but it still counts as a neighbour for the hour and second checks.
  struct Run {
    std::size_t pos;
    std::size_t len;
    char letter;
  };
  auto startsNoCase = [&](std::size_t at, std::string_view what) {
    if (at + what.size() > code.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k) {
      char c = code[at + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != what[k]) return false;
    }
    return true;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i < code.size();) {
    const char c = code[i];
    // Quoted text is skipped whole. An unclosed quote runs to the end of the code.
    if (c == '"') {
      const std::size_t close = code.find('"', i + 1);
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    // A backslash escapes the character after it.
    if (c == '\\') {
      i += 2;
      continue;
    }
    // The AM/PM and A/P markers are matched before single letters, so their "m" and "p" never form
    // runs.
    if (startsNoCase(i, "am/pm")) {
      i += 5;
      continue;
    }
    if (startsNoCase(i, "a/p")) {
      i += 3;
      continue;
    }
    if (c == '[') {
      const std::size_t close = code.find(']', i + 1);
      const std::string inner = close == std::string_view::npos ? "" : ToLower(code.substr(i + 1, close - i - 1));
      // Elapsed-time brackets [h] [mm] [ss] count as their letter; colours and conditions do not.
      if (!inner.empty() && inner.find_first_not_of(inner[0]) == std::string::npos &&
          (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's'))
        runs.push_back({i, 0, inner[0]});
      i = close == std::string_view::npos ? code.size() : close + 1;
      continue;
    }
    const char lower = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    if (lower == 'h' || lower == 'm' || lower == 's' || lower == 'd' || lower == 'y') {
      std::size_t j = i;
      while (j < code.size() && (code[j] == c)) ++j;
      runs.push_back({i, j - i, lower});
      i = j;
      continue;
    }
    ++i;
  }
  std::string out(code);
  std::vector<std::size_t> lonelyYears;
  // Runs sit next to each other in this list whatever literal text lies between them. "h:mm:ss"
  // has the runs h, mm and s and becomes "h:nn:ss". In "mm/dd" the m run's neighbour is d, so it
  // stays months.
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Run& r = runs[k];
    if (r.letter == 'y' && r.len == 1) lonelyYears.push_back(r.pos);
    // Runs of three or more m's, such as "mmm", are never rewritten.
    if (r.letter != 'm' || r.len == 0 || r.len > 2) continue;
    const bool afterHour = k > 0 && runs[k - 1].letter == 'h';
    const bool beforeSecond = k + 1 < runs.size() && runs[k + 1].letter == 's';
    if (afterHour || beforeSecond)
      for (std::size_t j = 0; j < r.len; ++j) out[r.pos + j] = code[r.pos + j] == 'M' ? 'N' : 'n';
  }
  // A lone y is doubled only after the m rewrites, which keep lengths, so the recorded positions
  // still hold. Inserting from the back keeps the earlier positions valid: "d/m/y" becomes
  // "d/m/yy".
  for (auto it = lonelyYears.rbegin(); it != lonelyYears.rend(); ++it) out.insert(*it, 1, out[*it]);
  return out;
}

Value TextFn(const EvalContext& cx, std::span<Value> args) {
  // An error in the value is returned before the code is even read.
  Variant value = ScalarOf(cx, args[0]);
  std::string code;
  Value err;
  if (value.IsError()) return Value(value);
  if (!TextArg(cx, args[1], code, err)) return err;
  // Numeric text is formatted as its number, so TEXT("12","0.0") gives "12.0".
  if (value.IsString()) {
    const auto n = TextToNumber(value.Text());
    // A text that is no number goes to the code's text section ("0;0;0;\"t:\"@").
    if (!n) return Text(Format(value, SpreadsheetCodeForFormatter(code)));
    value = Variant(*n);
  }
  // A boolean gives TRUE or FALSE whatever the code.
  if (value.IsBoolean()) return Text(value.Bool() ? "TRUE" : "FALSE");
  double x = 0.0;
  ErrorCode code2 = ErrorCode::Value;
  if (!CoerceToNumber(value, x, code2)) return Value::Err(code2);
  // An empty code gives empty text for any number.
  if (code.empty()) return Text("");
  if (EqualsNoCase(code, "General")) return Text(CoerceToText(Variant(x)));
  // The formatter counts dates in the 1900 system.
  if (cx.source->Date1904() && IsDateFormatCode(code)) x += kDate1904Offset;
  return Text(Format(Variant(x), SpreadsheetCodeForFormatter(code)));
}

Value ValueFn(const EvalContext& cx, std::span<Value> args) {
  const Variant v = ScalarOf(cx, args[0]);
  if (v.IsError()) return Value(v);
  if (v.IsNumber()) return Value(Variant(v.Number()));
  // An empty value reads as 0.
  if (v.IsEmpty()) return Value(Variant(0.0));
  if (v.IsString())
    if (auto n = TextToNumber(v.Text())) return Value(NumberResult(*n));
  return Value::Err(ErrorCode::Value);
}

Value Rept(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  double n = 0;
  Value err;
  if (!TextArg(cx, args[0], s, err) || !IntegerArg(cx, args[1], n, err)) return err;
  // The length is checked in characters before anything is built. REPT("ab",3) needs 6 characters,
  // so it is built.
  if (n < 0 || static_cast<double>(Utf8Length(s)) * n > kMaxTextLength) return Value::Err(ErrorCode::Value);
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (double i = 0; i < n; ++i) out += s;
  return Text(std::move(out));
}

Value Char(const EvalContext& cx, std::span<Value> args) {
  double n = 0;
  Value err;
  if (!IntegerArg(cx, args[0], n, err)) return err;
  // Codes 1 to 255 are read through the Windows-1252 table.
  if (n < 1 || n > 255) return Value::Err(ErrorCode::Value);
  std::string out;
  AppendChar(out, Windows1252ToChar(static_cast<unsigned char>(n)));
  return Text(std::move(out));
}

// The code page number of the first character; one the code page lacks gives 63 ("?").
Value Code(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  if (s.empty()) return Value::Err(ErrorCode::Value);
  const std::u32string chars = Utf8ToUtf32(s.substr(0, Utf8Skip(s, 0, 1)));
  const char32_t c = chars.empty() ? 0 : chars[0];
  // A negative result means the character has no code in Windows-1252.
  const int code = CharToWindows1252(c);
  return Value(Variant(code < 0 ? 63.0 : static_cast<double>(code)));
}

Value Unichar(const EvalContext& cx, std::span<Value> args) {
  double n = 0;
  Value err;
  if (!IntegerArg(cx, args[0], n, err)) return err;
  // Surrogate code points are refused, along with anything outside 1 to 0x10FFFF.
  if (n < 1 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return Value::Err(ErrorCode::Value);
  std::string out;
  AppendChar(out, static_cast<char32_t>(n));
  return Text(std::move(out));
}

Value Unicode(const EvalContext& cx, std::span<Value> args) {
  std::string s;
  Value err;
  if (!TextArg(cx, args[0], s, err)) return err;
  if (s.empty()) return Value::Err(ErrorCode::Value);
  const std::u32string chars = Utf8ToUtf32(s.substr(0, Utf8Skip(s, 0, 1)));
  return Value(Variant(static_cast<double>(chars.empty() ? 0 : chars[0])));
}

// TEXTJOIN(delimiter, ignore_empty, text1, ...): the texts of every cell and element joined;
// a block of delimiters is used in turn.
Value TextJoin(const EvalContext& cx, std::span<Value> args) {
  std::vector<std::string> delimiters;
  Value err;
  bool failed = false;
  // The delimiter argument may be a range. Each of its values becomes one delimiter, blanks
  // included.
  ForEachValue(cx, args[0], [&](const Variant& item, bool) {
    if (item.IsError()) {
      err = Value(item);
      failed = true;
      return false;
    }
    delimiters.push_back(CoerceToText(item));
    return true;
  });
  if (failed) return err;
  // A delimiter range with no cells in use gives one empty delimiter, so the modulo below never
  // divides by zero.
  if (delimiters.empty()) delimiters.emplace_back();
  bool ignoreEmpty = true;
  if (!BoolArg(cx, args[1], ignoreEmpty, err)) return err;
  std::string out;
  std::size_t joined = 0;
  for (const Value& arg : args.subspan(2)) {
    ForEachValue(cx, arg, [&](const Variant& item, bool) {
      if (item.IsError()) {
        err = Value(item);
        failed = true;
        return false;
      }
      std::string text = CoerceToText(item);
      if (ignoreEmpty && text.empty()) return true;
      // Delimiters are used in turn, by how many texts are already joined. With {"-","+"} and the
      // texts a, b and c, the result is "a-b+c".
      if (joined > 0) out += delimiters[(joined - 1) % delimiters.size()];
      out += text;
      ++joined;
      if (static_cast<double>(out.size()) > 4 * kMaxTextLength) {
        err = Value::Err(ErrorCode::Value);
        failed = true;
        return false;
      }
      return true;
    });
    if (failed) return err;
  }
  return Text(std::move(out));
}

// FIXED(number, [decimals], [no_commas]) and DOLLAR(number, [decimals]): the number rounded
// half away from zero to the decimals (left of the point when negative) and shown with
// thousands separators; DOLLAR as an amount, negative ones in parentheses.
Value FixedOrDollar(const EvalContext& cx, std::span<Value> args, bool dollar) {
  double x = 0, decimals = 2;
  bool noCommas = false;
  Value err;
  if (!NumberArg(cx, args[0], x, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !IntegerArg(cx, args[1], decimals, err)) return err;
  if (!dollar && args.size() > 2 && !args[2].IsMissing() && !BoolArg(cx, args[2], noCommas, err)) return err;
  // Decimals above 127 give #VALUE!. Very negative decimals are clamped to -308 instead.
  if (decimals > 127) return Value::Err(ErrorCode::Value);
  if (decimals < -308) decimals = -308;
  const int d = static_cast<int>(decimals);
  x = RoundHalfAwayFromZero(x, d);
  std::string code = noCommas ? "0" : "#,##0";
  // The code shows at most 30 decimal places, even though the rounding used all d of them.
  if (d > 0) {
    code += '.';
    code.append(static_cast<std::size_t>(std::min(d, 30)), '0');
  }
  // The second section shows negatives in parentheses without a sign. DOLLAR(-1234.567) rounds to
  // -1234.57 and shows "($1,234.57)".
  if (dollar) code = "$" + code + ";($" + code + ")";
  return Text(Format(x, code));
}

Value Fixed(const EvalContext& cx, std::span<Value> args) { return FixedOrDollar(cx, args, false); }
Value Dollar(const EvalContext& cx, std::span<Value> args) { return FixedOrDollar(cx, args, true); }

// NUMBERVALUE(text, [decimal_separator], [group_separator]): a number written with the given
// separators (first character of each; "." and "," by default); blanks are ignored, group
// separators may stand only before the decimal one, each trailing "%" divides by 100.
Value NumberValue(const EvalContext& cx, std::span<Value> args) {
  std::string text, decimal = ".", group = ",";
  Value err;
  if (!TextArg(cx, args[0], text, err)) return err;
  if (args.size() > 1 && !args[1].IsMissing() && !TextArg(cx, args[1], decimal, err)) return err;
  if (args.size() > 2 && !args[2].IsMissing() && !TextArg(cx, args[2], group, err)) return err;
  // Empty separator text, or the same first character for both separators, is refused.
  if (decimal.empty() || group.empty() || decimal[0] == group[0]) return Value::Err(ErrorCode::Value);
  const char point = decimal[0], sep = group[0];
  std::string plain;
  bool seenPoint = false;
  int percents = 0;
  for (char c : text) {
    // Whitespace is ignored anywhere in the text.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '%') {
      ++percents;
      continue;
    }
    // Nothing but whitespace and further "%" may follow a "%". "12%%" gives 0.0012, and "12%3"
    // gives #VALUE!.
    if (percents > 0) return Value::Err(ErrorCode::Value);
    if (c == point) {
      if (seenPoint) return Value::Err(ErrorCode::Value);
      seenPoint = true;
      plain.push_back('.');
    } else if (c == sep) {
      if (seenPoint) return Value::Err(ErrorCode::Value);
    } else {
      plain.push_back(c);
    }
  }
  // Text made only of blanks reads as 0.
  if (plain.empty()) return Value(Variant(0.0));
  const auto n = TextToNumber(plain);
  // Text containing ":" or "/" is refused even where TextToNumber reads a number from it.
  if (!n || plain.find_first_of(":/") != std::string::npos) return Value::Err(ErrorCode::Value);
  double value = *n;
  for (int i = 0; i < percents; ++i) value /= 100.0;
  return Value(NumberResult(value));
}

constexpr FunctionSpec kText[] = {
    {"LEN", 1, 1, Len},
    {"LEFT", 1, 2, Left},
    {"RIGHT", 1, 2, Right},
    {"MID", 3, 3, Mid},
    {"UPPER", 1, 1, Upper},
    {"LOWER", 1, 1, Lower},
    {"PROPER", 1, 1, Proper},
    {"TRIM", 1, 1, TrimFn},
    {"CLEAN", 1, 1, Clean},
    {"SUBSTITUTE", 3, 4, Substitute},
    {"REPLACE", 4, 4, Replace},
    {"FIND", 2, 3, Find},
    {"SEARCH", 2, 3, Search},
    {"EXACT", 2, 2, Exact},
    {"CONCATENATE", 1, 255, Concatenate},
    {"CONCAT", 1, 254, Concat, "|R"},
    {"TEXTJOIN", 3, 255, TextJoin, "rs|a"},
    {"TEXT", 2, 2, TextFn},
    {"FIXED", 1, 3, Fixed},
    {"DOLLAR", 1, 2, Dollar},
    {"VALUE", 1, 1, ValueFn},
    {"NUMBERVALUE", 1, 3, NumberValue},
    {"REPT", 2, 2, Rept},
    {"CHAR", 1, 1, Char},
    {"CODE", 1, 1, Code},
    {"UNICHAR", 1, 1, Unichar},
    {"UNICODE", 1, 1, Unicode},
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const FunctionSpec> TextFunctions() { return kText; }

}  // namespace tf::formula
