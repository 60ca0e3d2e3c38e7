#include "hosts/embedded/io/csv/CsvReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include "base/Text.h"
#include "base/TextDecoding.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/csv/CsvTyping.h"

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
  if (const std::string why = CheckCsvOptions(options_); !why.empty()) throw IoError(why);
  CsvReport report;
  const std::string text = DecodeTextFile(bytes, report.encoding);
  report.separator = DetectSeparator(text);
  const char sep = report.separator;

  Sheet& sheet = book.AddSheet(sheetName);
  CsvTyping typing(book, sep, options_, text);

  std::int64_t slots = 0;
  std::int32_t row = 1, col = 1;
  std::int32_t maxCol = 0, lastRow = 0;
  std::string field;              // a quoted field, unquoted
  std::string_view value;         // the field's text
  std::size_t offset = 0;         // where it is in the text, when it is an unchanged piece of it
  auto put = [&]() {
    if (col > kMaxCols) throw IoError("row " + std::to_string(row) + " has more fields than a sheet has columns (" + Thousands(kMaxCols) + ")");
    if (value.empty()) return;
    std::vector<Cell>& column = sheet.MutableColumn(col);
    if (static_cast<std::int32_t>(column.size()) < row) {
      slots += row - static_cast<std::int64_t>(column.size());
      if (slots > limits_.maxCellSlots) {
        throw IoError("it holds more cells than the limit of " + Thousands(limits_.maxCellSlots) + " allows");
      }
      column.resize(static_cast<std::size_t>(row));
    }
    maxCol = std::max(maxCol, col);
    lastRow = row;
    column[static_cast<std::size_t>(row - 1)] = typing.Type(value, row, col, offset);
  };

  const std::size_t n = text.size();
  std::size_t i = 0;
  std::size_t sinceReport = 0;
  bool unclosed = false;
  std::size_t unclosedLine = 0;
  std::size_t line = 1;
  while (i < n) {
    // One field.
    if (text[i] == '"') {
      field.clear();
      const std::size_t startLine = line;
      ++i;
      offset = i;
      bool closed = false;
      while (i < n) {
        const char c = text[i];
        if (c == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field.push_back('"');
            offset = std::string_view::npos;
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
      if (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') offset = std::string_view::npos;
      while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') field.push_back(text[i++]);
      value = field;
    } else {
      offset = i;
      while (i < n && text[i] != sep && text[i] != '\n' && text[i] != '\r') ++i;
      value = std::string_view(text).substr(offset, i - offset);
    }
    put();
    if (i < n && text[i] == sep) {
      ++i;
      ++col;
      if (i == n) {
        value = std::string_view();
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
  typing.Finish(sheet, warnings);
  if (progress && !progress(1.0)) throw IoCancelled();
  report.rows = lastRow;
  report.columns = maxCol;
  return report;
}

}  // namespace tf::embedded::io
