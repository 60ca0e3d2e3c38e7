/*
 * Builds a table of byte offsets where lines start, then answers line, column and line-text
 * questions from it for error reports. ColumnOf relies on LineOf to find the line's start, and
 * Excerpt relies on LineText, so everything rests on lineStarts being sorted, which the single
 * forward scan in the constructor ensures.
 */
#include "script/vbs/SourceText.h"

#include <algorithm>

#include "base/Utf8.h"

namespace tf::vbs {

SourceText::SourceText(std::string code, bool isDynamic) : text(std::move(code)), dynamic(isDynamic) {
  lineStarts.push_back(0);
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    // CR LF, a lone CR and a lone LF all end a line.
    if (text[i] == '\r') {
      // CR LF counts as one break: "a\r\nb" gives starts {0, 3}, not {0, 2, 3}.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lineStarts.push_back(i + 1);
    } else if (text[i] == '\n') {
      lineStarts.push_back(i + 1);
    }
  }
}

int SourceText::LineOf(std::uint32_t offset) const {
  // The index of the first start past `offset` is the 1-based line: with starts {0, 3}, offset 2
  // gives 1 and offset 3 gives 2.
  auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<int>(it - lineStarts.begin());
}

int SourceText::ColumnOf(std::uint32_t offset) const {
  const std::uint32_t start = lineStarts[LineOf(offset) - 1];
  // A column counts characters, not bytes.
  const std::string_view line = std::string_view(text).substr(std::min<std::size_t>(start, text.size()));
  return 1 + static_cast<int>(Utf8Length(line.substr(0, offset > start ? offset - start : 0)));
}

std::string_view SourceText::LineText(int line) const {
  if (line < 1 || line > static_cast<int>(lineStarts.size())) return {};
  std::uint32_t start = lineStarts[line - 1];
  std::uint32_t end = line < static_cast<int>(lineStarts.size()) ? lineStarts[line] : text.size();
  while (end > start && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  return std::string_view(text).substr(start, end - start);
}

std::string SourceText::Excerpt(int line, int column, std::size_t maxChars) const {
  const std::string_view whole = LineText(line);
  // Where each character starts: the window is cut in characters, never inside one.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < whole.size(); i = Utf8Skip(whole, i, 1)) starts.push_back(i);
  if (starts.size() <= maxChars) return std::string(whole);
  // The window puts `column` about halfway in, then moves back if it would run past the end. For
  // 100 characters, maxChars 40 and column 90: first is 89 - 20 = 69, 69 + 40 > 100 gives 60, so
  // characters 60-99 are shown with "..." before them only.
  std::size_t first = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
  first = first > maxChars / 2 ? first - maxChars / 2 : 0;
  if (first + maxChars > starts.size()) first = starts.size() - maxChars;
  const std::size_t last = first + maxChars;  // one past the last character shown
  const std::size_t from = starts[first];
  const std::size_t to = last < starts.size() ? starts[last] : whole.size();
  std::string out = first > 0 ? "..." : "";
  out += whole.substr(from, to - from);
  if (last < starts.size()) out += "...";
  return out;
}

}  // namespace tf::vbs
