#include "base/Text.h"

#include "base/Utf8.h"

namespace tf {

namespace {

// Byte offset of the n-th character (0-based), or the text size when there are fewer.
std::size_t OffsetOfChar(std::string_view text, std::size_t n) { return Utf8Skip(text, 0, n); }

}  // namespace

std::string_view TrimView(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == ' ') ++first;
  while (last > first && text[last - 1] == ' ') --last;
  return text.substr(first, last - first);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return std::string(text.substr(first));
}

std::string TrimRight(std::string_view text) {
  std::size_t last = text.size();
  while (last > 0 && text[last - 1] == ' ') --last;
  return std::string(text.substr(0, last));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> fields;
  if (separator.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = text.find(separator, start);
    if (pos == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t pos = text.find(what, start);
    if (pos == std::string_view::npos) break;
    out.append(text.substr(start, pos - start));
    out.append(with);
    start = pos + what.size();
  }
  out.append(text.substr(start));
  return out;
}

std::size_t CharCount(std::string_view text) { return Utf8Length(text); }

std::string LeftChars(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, OffsetOfChar(text, n)));
}

std::string RightChars(std::string_view text, std::size_t n) {
  const std::size_t total = CharCount(text);
  if (n >= total) return std::string(text);
  return std::string(text.substr(OffsetOfChar(text, total - n)));
}

std::string MidChars(std::string_view text, std::size_t start, std::size_t n) {
  if (start < 1) start = 1;
  const std::size_t from = OffsetOfChar(text, start - 1);
  const std::string_view rest = text.substr(from);
  if (n == std::string::npos) return std::string(rest);
  return std::string(rest.substr(0, OffsetOfChar(rest, n)));
}

}  // namespace tf
