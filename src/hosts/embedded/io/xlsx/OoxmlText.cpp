/*
 * Reads and writes the small text forms found in spreadsheet XML parts: cell and area references,
 * xsd booleans, numbers, whole numbers, _xHHHH_ character escapes, page header and footer
 * sections, and ISO 8601 date-times. Reference parsing is built up in layers. ReadColumn and
 * ReadRow feed ReadCorner, which feeds ParseCellRef, which feeds ParseAreaRef, which feeds
 * ParseSqref. Number reading tries a cheap exact path first and only then falls back to
 * std::from_chars. The escape helpers share LooksEscaped, so a literal "_xHHHH_" is written
 * protected as "_x005F_xHHHH_" and DecodeEscapes turns it back into the same literal.
 */
#include "hosts/embedded/io/xlsx/OoxmlText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Address.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "base/Utf8.h"

namespace tf::embedded::io {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letters of a column at `at`; advances past them. 0 when none or out of range.
std::int32_t ReadColumn(std::string_view text, std::size_t& at) {
  // Letters count in base 26 with no zero digit: "AB" gives 1*26 + 2 = 28 and "Z" gives 26.
  std::int32_t col = 0;
  std::size_t n = 0;
  while (at < text.size()) {
    char c = text[at];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    col = col * 26 + (c - 'A' + 1);
    ++at;
    // A fourth letter makes the result 0 even though `at` has already moved past the letters read.
    if (++n > 3) return 0;
  }
  // Zero doubles as the failure value, so a column past kMaxCols reads the same as no letters at
  // all.
  return (n == 0 || col > kMaxCols) ? 0 : col;
}

// Reads up to seven digits. "0", an eighth digit, or a row past kMaxRows all give 0, which callers
// treat as failure.
std::int32_t ReadRow(std::string_view text, std::size_t& at) {
  std::int64_t row = 0;
  std::size_t n = 0;
  while (at < text.size() && IsDigit(text[at])) {
    row = row * 10 + (text[at] - '0');
    ++at;
    if (++n > 7) return 0;
  }
  return (n == 0 || row < 1 || row > kMaxRows) ? 0 : static_cast<std::int32_t>(row);
}

// One corner: "$B$3", "B" (column only) or "3" (row only); which parts are present comes back.
bool ReadCorner(std::string_view text, std::int32_t& row, std::int32_t& col) {
  // Any one of three shapes is accepted: column and row, column only, or row only. A zero in `row`
  // or `col` marks the part as absent.
  std::size_t at = 0;
  row = 0;
  col = 0;
  // The '$' marks are skipped and not reported, so "$B$3" and "B3" read the same. A lone "$3"
  // reads as row 3.
  if (at < text.size() && text[at] == '$') ++at;
  // A non-digit starts the column part; a digit means the corner is a row only.
  if (at < text.size() && !IsDigit(text[at])) {
    col = ReadColumn(text, at);
    if (col == 0) return false;
    if (at < text.size() && text[at] == '$') ++at;
  }
  if (at < text.size()) {
    row = ReadRow(text, at);
    if (row == 0) return false;
  }
  // The whole text must be used up and at least one part must be present, so "B3x" and "$" both
  // fail.
  return at == text.size() && (row != 0 || col != 0);
}

}  // namespace

bool ParseCellRef(std::string_view text, std::int32_t& row, std::int32_t& col) {
  // A single cell needs both parts, so "B" and "3" are refused here even though ReadCorner accepts
  // them.
  return ReadCorner(text, row, col) && row != 0 && col != 0;
}

bool ParseAreaRef(std::string_view text, Area& area) {
  // With no colon the text must be a single cell; with one, the text on each side is read as a
  // corner.
  const std::size_t colon = text.find(':');
  std::int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (colon == std::string_view::npos) {
    if (!ParseCellRef(text, r1, c1)) return false;
    area = Area::Cell(r1, c1);
    return true;
  }
  if (!ReadCorner(text.substr(0, colon), r1, c1) || !ReadCorner(text.substr(colon + 1), r2, c2)) return false;
  // Both corners must carry the same parts. "A:3" and "A1:C" are refused, while "A:C" and "2:5"
  // pass.
  if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0)) return false;
  // A whole-column area "A:C" spans rows 1 to kMaxRows; the block at 132 likewise fills columns 1
  // to kMaxCols for "2:5".
  if (r1 == 0) {
    r1 = 1;
    r2 = kMaxRows;
  }
  if (c1 == 0) {
    c1 = 1;
    c2 = kMaxCols;
  }
  // Corners are put in order, so "D9:B3" gives rows 3 to 9 and columns 2 to 4.
  area = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
  return true;
}

bool ParseSqref(std::string_view text, std::vector<Area>& areas) {
  // Areas are appended to whatever `areas` already holds. Runs of spaces are skipped, and an
  // all-blank or empty list returns false.
  std::size_t at = 0;
  bool any = false;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) {
      Area a;
      // Areas read before a bad one stay appended when false is returned.
      if (!ParseAreaRef(text.substr(at, end - at), a)) return false;
      areas.push_back(a);
      any = true;
    }
    at = end;
  }
  return any;
}

std::string AreaRef(const Area& area) {
  // Whole columns are written as letters only ("A:C") and whole rows as numbers only ("2:5"),
  // matching what ParseAreaRef reads back.
  if (area.IsEntireColumns()) return ColumnLetters(area.col1) + ":" + ColumnLetters(area.col2);
  if (area.IsEntireRows()) return std::to_string(area.row1) + ":" + std::to_string(area.row2);
  return RangeAddress(area.row1, area.col1, area.row2, area.col2);
}

bool XmlBool(const char* value, bool fallback) {
  if (value == nullptr) return fallback;
  const std::string_view v = TrimView(value);
  if (v == "1" || v == "true") return true;
  if (v == "0" || v == "false") return false;
  return fallback;
}

bool ParseDouble(std::string_view text, double& out) {
  // std::from_chars accepts neither surrounding blanks nor a leading '+', so both are removed here
  // first.
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed, and "inf" or "nan", which from_chars accepts, are refused
  // through the isfinite check.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(out);
}

namespace {

// Reads the plain form almost every cell has ("-1234.56": a sign, digits, a point, digits)
// when its digits fit in a double exactly: the value is then the digits divided by a power of
// ten, and one division of two exact doubles is rounded correctly, as from_chars would round.
// False for anything else (exponents, blanks, more than 15 digits), left to from_chars.
bool ParsePlainDecimal(std::string_view text, double& out) {
  // Every power of ten up to 1e22 is exact in a double, which is why `fraction` is capped at 22
  // below.
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int count = 0, fraction = 0;
  const char* const first = p;
  // Example "-1234.56": the sign is dropped, digits becomes 123456, count is 6 and fraction is 2,
  // so the value is 123456 / 100, negated.
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    // Only significant digits count, so "0.05" has count 1 and fraction 2 and gives 5 / 100.
    count += digits != 0 ? 1 : 0;  // leading zeros take no place
  }
  if (p == first) return false;  // no whole part: ".5" is left to from_chars
  if (p < end && *p == '.') {
    const char* const point = ++p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
      count += digits != 0 ? 1 : 0;
    }
    fraction = static_cast<int>(p - point);
    if (fraction == 0) return false;  // "5." is left to from_chars
  }
  // At most 15 significant digits stay below 2^53, so `digits` converts exactly. A longer run may
  // overflow `digits`, but it is refused here before use.
  if (p != end || count > 15 || fraction > 22) return false;
  const double value = fraction == 0 ? static_cast<double>(digits) : static_cast<double>(digits) / kPowers[fraction];
  out = negative ? -value : value;
  return true;
}

}  // namespace

CellNumber ParseCellNumber(std::string_view text, double& out) {
  // Steps run from cheapest to most general. The later steps only classify text that neither of
  // these parsers accepted.
  if (ParsePlainDecimal(text, out)) return CellNumber::Ok;
  if (ParseDouble(text, out)) return CellNumber::Ok;
  text = TrimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || r.ptr != text.data() + text.size()) return CellNumber::NotANumber;
  // from_chars succeeded on the whole text while ParseDouble refused it, so the value must be
  // infinite or NaN.
  if (r.ec == std::errc()) return CellNumber::NotANumber;  // "INF", "NaN": no number a file holds
  if (r.ec != std::errc::result_out_of_range) return CellNumber::NotANumber;
  // Out of range: too large, or so small that it is zero.
  const std::size_t e = text.find_first_of("eE");
  // An out-of-range value with a negative exponent has underflowed. "1E-400" reads as 0 and
  // "-1E-400" as -0.0, while "1E+309" falls through to TooLarge.
  if (e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-') {
    out = text.front() == '-' ? -0.0 : 0.0;
    return CellNumber::Ok;
  }
  return CellNumber::TooLarge;
}

bool ParseInt(std::string_view text, std::int64_t& out) {
  // Plain digits (every index and count a file holds) read in place; they fit when 18 or fewer.
  if (!text.empty() && text.size() <= 18) {
    std::int64_t v = 0;
    std::size_t i = 0;
    // 18 digits always fit in int64, whose limit has 19 digits. Any sign, blank or longer text
    // falls through to from_chars.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i == text.size()) {
      out = v;
      return true;
    }
  }
  text = TrimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars reports an out-of-range value through `ec`, so a number too large for int64 returns
  // false.
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

std::int64_t IntAttr(const char* value, std::int64_t fallback) {
  std::int64_t v = 0;
  return (value != nullptr && ParseInt(value, v)) ? v : fallback;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void DecodeEscapes(std::string& text) {
  // Without "_x" the text is left untouched and nothing is copied.
  std::size_t at = text.find("_x");
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  out.append(text, 0, at);
  while (at < text.size()) {
    // An escape needs exactly four hex digits between "_x" and a closing '_'. Anything else is
    // copied byte by byte.
    if (text[at] == '_' && at + 6 < text.size() && text[at + 1] == 'x' && text[at + 6] == '_') {
      int value = 0;
      bool hex = true;
      for (std::size_t k = at + 2; k < at + 6; ++k) {
        const int h = HexValue(text[k]);
        if (h < 0) {
          hex = false;
          break;
        }
        value = value * 16 + h;
      }
      if (hex) {
        AppendChar(out, static_cast<char32_t>(value));
        // Decoding "_x005F_x000D_" emits '_' and resumes at "x000D_", which no longer starts with
        // '_', so the literal "_x000D_" comes back. This is how TextForWriter's protection is
        // undone.
        at += 7;
        continue;
      }
    }
    out.push_back(text[at++]);
  }
  text.swap(out);
}

namespace {
// True when text[at] starts "_xHHHH_".
bool LooksEscaped(std::string_view text, std::size_t at) {
  if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
  }
  return true;
}
}  // namespace

namespace {
// A control character (or carriage return) as its _xHHHH_ escape; false for other bytes.
bool AppendControlEscape(std::string& out, char ch) {
  const auto c = static_cast<unsigned char>(ch);
  // Tab and line feed pass through as XML carries them. Carriage return (0x0D) and the other bytes
  // below 0x20 become escapes, for example "_x000D_".
  if (c >= 0x20 || ch == '\t' || ch == '\n') return false;
  char buf[8];
  std::snprintf(buf, sizeof buf, "_x%04X_", c);
  out += buf;
  return true;
}
}  // namespace

std::string TextForWriter(std::string_view text) {
  // The scan stops at the first control byte. Any "_x" in the text forces the slow path, even when
  // no escape follows it.
  bool plain = text.find("_x") == std::string_view::npos;
  for (std::size_t i = 0; plain && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    plain = c >= 0x20 || text[i] == '\t' || text[i] == '\n';
  }
  if (plain) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The prefix goes only before an escape-shaped run: "_x0041_" becomes "_x005F_x0041_", which
    // DecodeEscapes turns back into "_x0041_".
    if (LooksEscaped(text, i)) out += "_x005F";
    if (!AppendControlEscape(out, text[i])) out.push_back(text[i]);
  }
  return out;
}

bool NeedsPreserve(std::string_view text) {
  if (text.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return blank(text.front()) || blank(text.back()) || text.find('\n') != std::string_view::npos;
}

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // The protection prefix goes out first, then the '_' itself through the default branch.
    if (ch == '_' && LooksEscaped(text, i)) out += "_x005F";
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (!AppendControlEscape(out, ch)) out.push_back(ch);
    }
  }
  return out;
}

std::string XmlAttr(std::string_view name, std::string_view value) {
  // The trailing space lets attributes be concatenated directly. PackageFinisher relies on it when
  // it overwrites the last character with '>'.
  return std::string(name) + "=\"" + XmlEscape(value) + "\" ";
}

std::string NumberText(double value) {
  char buf[32];
  // std::to_chars with no format gives the shortest text that reads back as the same double, and
  // 32 bytes is ample for any double.
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

void SplitHeaderFooter(std::string_view text, std::string& left, std::string& center, std::string& right) {
  // Text before any section code goes to the centre. The three outputs are appended to, not
  // cleared.
  std::string* current = &center;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      const char code = text[i + 1];
      if (code == 'L' || code == 'C' || code == 'R') {
        current = code == 'L' ? &left : code == 'C' ? &center : &right;
        ++i;
        continue;
      }
      // Any other code stays with its '&'. "&&" is kept as "&&", and "&P" stays in the current
      // section.
      current->push_back('&');
      current->push_back(code);
      ++i;
      continue;
    }
    current->push_back(text[i]);
  }
}

std::string JoinHeaderFooter(const std::string& left, const std::string& center, const std::string& right) {
  std::string out;
  // Empty sections are left out, so three empty sections join to an empty string.
  if (!left.empty()) out += "&L" + left;
  if (!center.empty()) out += "&C" + center;
  if (!right.empty()) out += "&R" + right;
  return out;
}

namespace {
bool ReadFixed(std::string_view text, std::size_t& at, std::size_t digits, int& out) {
  // Exactly `digits` characters must be digits. On failure `at` is left unmoved but `out` may be
  // partly set.
  if (at + digits > text.size()) return false;
  out = 0;
  for (std::size_t k = 0; k < digits; ++k) {
    if (!IsDigit(text[at + k])) return false;
    out = out * 10 + (text[at + k] - '0');
  }
  at += digits;
  return true;
}

// hh:mm[:ss[.fff]] at `at`; the fraction of a day.
bool ReadTime(std::string_view text, std::size_t& at, double& fraction) {
  int h = 0, m = 0, s = 0;
  if (!ReadFixed(text, at, 2, h) || at >= text.size() || text[at] != ':') return false;
  ++at;
  if (!ReadFixed(text, at, 2, m)) return false;
  double frac = 0.0;
  if (at < text.size() && text[at] == ':') {
    ++at;
    if (!ReadFixed(text, at, 2, s)) return false;
    if (at < text.size() && text[at] == '.') {
      ++at;
      double scale = 0.1;
      std::size_t start = at;
      while (at < text.size() && IsDigit(text[at])) {
        // The fraction digits add up to seconds: ".5" adds 0.5 of a second.
        frac += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (at == start) return false;
    }
  }
  // Up to 24 hours and a leap second of 60 are allowed. For example, 13:45:00 gives (46800 + 2700)
  // / 86400, about 0.5729.
  if (h > 24 || m > 59 || s > 60) return false;
  fraction = (h * 3600.0 + m * 60.0 + s + frac) / 86400.0;
  return true;
}

bool ReadZone(std::string_view text, std::size_t& at) {
  // A zone offset is checked for form only and its value is dropped. Nothing may follow the zone.
  if (at == text.size()) return true;
  if (text[at] == 'Z') return ++at == text.size();
  if (text[at] == '+' || text[at] == '-') {
    ++at;
    int h = 0, m = 0;
    if (!ReadFixed(text, at, 2, h) || at >= text.size() || text[at] != ':') return false;
    ++at;
    return ReadFixed(text, at, 2, m) && at == text.size();
  }
  return false;
}
}  // namespace

std::optional<double> ParseIsoDateTime(std::string_view text) {
  text = TrimView(text);
  std::size_t at = 0;
  double fraction = 0.0;
  // A ':' at index 2 marks a time with no date, which returns just the fraction of a day.
  if (text.size() >= 3 && text[2] == ':') {
    if (!ReadTime(text, at, fraction) || !ReadZone(text, at)) return std::nullopt;
    return fraction;
  }
  int y = 0, mo = 0, d = 0;
  if (!ReadFixed(text, at, 4, y) || at >= text.size() || text[at++] != '-') return std::nullopt;
  if (!ReadFixed(text, at, 2, mo) || at >= text.size() || text[at++] != '-') return std::nullopt;
  if (!ReadFixed(text, at, 2, d)) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31) return std::nullopt;
  if (at < text.size() && (text[at] == 'T' || text[at] == ' ')) {
    ++at;
    if (!ReadTime(text, at, fraction)) return std::nullopt;
  }
  if (!ReadZone(text, at)) return std::nullopt;
  const double day = DateSerial(y, mo, d);
  // A day the calendar lacks (2023-02-30) would roll over; refuse it instead.
  if (Day(day) != d) return std::nullopt;
  return day + fraction;
}

std::string IsoDateTime(double serial) {
  const DateParts p = SplitSerial(serial);
  char buf[40];
  // The output always ends with 'Z'. SplitSerial supplies the parts.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

}  // namespace tf::embedded::io
