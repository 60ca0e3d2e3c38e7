#include "hosts/embedded/io/csv/CsvReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "base/Text.h"
#include "base/TextDecoding.h"
#include "hosts/embedded/TypedInput.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"

namespace tf::embedded::io {

namespace {

std::string Thousands(std::int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits that a number would change: a leading zero before more digits ("007", "-0012"),
// or a whole number of more than 15 significant digits.
bool NumberWouldLoseDigits(std::string_view t) {
  t = TrimView(t);
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) t.remove_prefix(1);
  if (t.size() >= 2 && t[0] == '0' && IsDigit(t[1])) return true;
  std::size_t digits = 0;
  bool leading = true;
  for (char c : t) {
    if (!IsDigit(c)) return false;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return digits > 15;
}

// yyyy-mm-dd, optionally with a time: shown back in the same form rather than as m/d/yyyy.
std::string_view IsoFormatOf(std::string_view t) {
  t = TrimView(t);
  if (t.size() < 10 || !IsDigit(t[0]) || !IsDigit(t[3]) || t[4] != '-' || t[7] != '-') return {};
  if (t.size() == 10) return "yyyy-mm-dd";
  const std::size_t colons = static_cast<std::size_t>(std::count(t.begin(), t.end(), ':'));
  return colons >= 2 ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd hh:mm";
}

// Files separated by semicolons come from systems that write a decimal comma ("1.234,56",
// "-0,5"); such a field is that number.
bool DecimalCommaNumber(std::string_view t, double& out) {
  t = TrimView(t);
  bool negative = false;
  if (!t.empty() && t.front() == '-') {
    negative = true;
    t.remove_prefix(1);
  }
  const std::size_t comma = t.find(',');
  if (t.empty() || comma == std::string_view::npos || comma == 0 || comma + 1 == t.size()) return false;
  const std::string_view whole = t.substr(0, comma);
  const std::string_view fraction = t.substr(comma + 1);
  for (char c : fraction) {
    if (!IsDigit(c)) return false;
  }
  // The whole part: digits, optionally grouped by dots in threes.
  std::string digits;
  std::size_t group = 0;
  bool grouped = false;
  for (char c : whole) {
    if (c == '.') {
      if ((grouped && group != 3) || (!grouped && (group == 0 || group > 3))) return false;
      grouped = true;
      group = 0;
    } else if (IsDigit(c)) {
      digits.push_back(c);
      ++group;
    } else {
      return false;
    }
  }
  if (grouped && group != 3) return false;
  if (digits.size() > 1 && digits[0] == '0') return false;  // leading zeros stay text
  const std::string text = digits + "." + std::string(fraction);
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  if (negative) out = -out;
  return true;
}

}  // namespace

char CsvReader::DetectSeparator(std::string_view text) {
  constexpr char kCandidates[] = {',', ';', '\t', '|'};
  std::vector<std::array<std::size_t, 4>> lines;
  std::array<std::size_t, 4> counts{};
  bool quoted = false;
  const std::size_t limit = std::min<std::size_t>(text.size(), 64 * 1024);
  for (std::size_t i = 0; i < limit && lines.size() < 50; ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\n' || c == '\r')) {
      if (c == '\r' && i + 1 < limit && text[i + 1] == '\n') ++i;
      lines.push_back(counts);
      counts = {};
    } else if (!quoted) {
      for (int k = 0; k < 4; ++k) {
        if (c == kCandidates[k]) ++counts[k];
      }
    }
  }
  if (lines.empty() || counts != std::array<std::size_t, 4>{}) lines.push_back(counts);
  char best = ',';
  std::size_t bestAgree = 0, bestMode = 0;
  for (int k = 0; k < 4; ++k) {
    std::map<std::size_t, std::size_t> freq;
    for (const auto& l : lines) ++freq[l[k]];
    std::size_t mode = 0, agree = 0;
    for (const auto& [count, n] : freq) {
      if (count > 0 && (n > agree || (n == agree && count > mode))) {
        mode = count;
        agree = n;
      }
    }
    if (mode == 0) continue;
    if (agree > bestAgree || (agree == bestAgree && mode > bestMode)) {
      best = kCandidates[k];
      bestAgree = agree;
      bestMode = mode;
    }
  }
  return best;
}

std::string CsvReader::SheetNameFor(const std::string& path) {
  std::string name = path;
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
  for (char& c : name) {
    if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']') c = '_';
  }
  while (!name.empty() && name.front() == '\'') name.erase(0, 1);
  while (!name.empty() && name.back() == '\'') name.pop_back();
  name = LeftChars(name, 31);
  return name.empty() ? "Sheet1" : name;
}

CsvReport CsvReader::Read(std::string_view bytes, Book& book, const std::string& sheetName, const FileProgress& progress,
                          std::vector<std::string>& warnings) {
  CsvReport report;
  const std::string text = DecodeTextFile(bytes, report.encoding);
  report.separator = DetectSeparator(text);
  const char sep = report.separator;

  Sheet& sheet = book.AddSheet(sheetName);
  std::map<std::string_view, StyleId> formatStyles;
  auto styleFor = [&](std::string_view code) -> StyleId {
    if (code.empty()) return 0;
    auto it = formatStyles.find(code);
    if (it != formatStyles.end()) return it->second;
    CellStyle s;
    s.numberFormat = book.styles.InternFormat(code);
    const StyleId id = book.styles.Intern(s);
    formatStyles.emplace(code, id);
    return id;
  };

  std::int64_t slots = 0;
  std::int32_t row = 1, col = 1;
  std::int32_t maxCol = 0, lastRow = 0;
  std::string field;
  auto put = [&]() {
    if (col > kMaxCols) throw IoError("row " + std::to_string(row) + " has more fields than a sheet has columns (" + Thousands(kMaxCols) + ")");
    if (field.empty()) return;
    std::vector<Cell>& column = sheet.MutableColumn(col);
    if (static_cast<std::int32_t>(column.size()) < row) {
      slots += row - static_cast<std::int64_t>(column.size());
      if (slots > limits_.maxCellSlots) {
        throw IoError("it holds more cells than the limit of " + Thousands(limits_.maxCellSlots) + " allows");
      }
      column.resize(static_cast<std::size_t>(row));
    }
    Cell& cell = column[static_cast<std::size_t>(row - 1)];
    maxCol = std::max(maxCol, col);
    lastRow = row;
    double european = 0.0;
    if (sep == ';' && DecimalCommaNumber(field, european)) {
      cell = Cell::Number(european);
      return;
    }
    const TypedValue v = ParseTypedInput(field);
    switch (v.kind) {
      case TypedValue::Kind::Number:
        if (NumberWouldLoseDigits(field)) {
          cell = Cell::String(book.strings.Intern(field));
        } else {
          cell = Cell::Number(v.number, styleFor(v.impliedFormat));
        }
        break;
      case TypedValue::Kind::Date: {
        const std::string_view iso = IsoFormatOf(field);
        cell = Cell::Number(v.number, styleFor(iso.empty() ? v.impliedFormat : iso));
        break;
      }
      case TypedValue::Kind::Boolean: cell = Cell::Boolean(v.boolean); break;
      case TypedValue::Kind::Error: cell = Cell::Error(v.error); break;
      default: cell = Cell::String(book.strings.Intern(field)); break;  // text, formula-like, apostrophe
    }
  };

  const std::size_t n = text.size();
  std::size_t i = 0;
  std::size_t sinceReport = 0;
  bool unclosed = false;
  std::size_t unclosedLine = 0;
  std::size_t line = 1;
  while (i < n) {
    // One field.
    field.clear();
    if (text[i] == '"') {
      const std::size_t startLine = line;
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = text[i];
        if (c == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (c == '\n') ++line;
        field.push_back(c);
        ++i;
      }
      if (!closed) {
        unclosed = true;
        unclosedLine = startLine;
      }
      // Text after the closing quote belongs to the field, as spreadsheet programs read it.
      while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') field.push_back(text[i++]);
    } else {
      const std::size_t start = i;
      while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') ++i;
      field.assign(text, start, i - start);
    }
    put();
    if (i < n && text[i] == sep) {
      ++i;
      ++col;
      if (i == n) {
        field.clear();
        put();
      }
      continue;
    }
    // End of the record.
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
    ++line;
    if (i < n) {
      if (row >= kMaxRows) throw IoError("it has more rows than a sheet can hold (" + Thousands(kMaxRows) + ")");
      ++row;
      col = 1;
    }
    if (++sinceReport == 4096) {
      sinceReport = 0;
      if (progress && !progress(static_cast<double>(i) / static_cast<double>(n))) throw IoCancelled();
    }
  }
  if (unclosed) {
    warnings.push_back("a quoted field that begins on line " + std::to_string(unclosedLine) +
                       " is never closed; the rest of the file was read as its text");
  }
  if (progress && !progress(1.0)) throw IoCancelled();
  report.rows = lastRow;
  report.columns = maxCol;
  return report;
}

}  // namespace tf::embedded::io
