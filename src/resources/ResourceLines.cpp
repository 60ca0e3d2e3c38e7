#include "resources/ResourceLines.h"

namespace tf {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool IsResourceComment(std::string_view line) {
  for (char c : line) {
    if (IsBlank(c)) continue;
    return c == ';';
  }
  return true;
}

std::vector<std::string_view> SplitResourceLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    lines.push_back(line);
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

}  // namespace tf
