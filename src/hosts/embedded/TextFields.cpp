#include "hosts/embedded/TextFields.h"

namespace tf::embedded {

std::vector<std::string> SplitTextFields(std::string_view text, const host::TextToColumnsSpec& spec) {
  std::vector<std::string> fields;
  if (spec.delimiters.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  const auto isDelimiter = [&](char c) { return spec.delimiters.find(c) != std::string::npos; };
  const char q = spec.textQualifier;
  std::string field;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    field.clear();
    if (q != '\0' && i < n && text[i] == q) {
      // A qualified field runs to the closing qualifier; what follows it up to the delimiter
      // is kept as written.
      ++i;
      while (i < n) {
        if (text[i] == q) {
          if (i + 1 < n && text[i + 1] == q) {
            field += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    }
    while (i < n && !isDelimiter(text[i])) field += text[i++];
    fields.push_back(field);
    if (i >= n) break;
    ++i;  // the delimiter
    if (spec.consecutiveDelimiter) {
      while (i < n && isDelimiter(text[i])) ++i;
      if (i >= n) break;
    }
  }
  return fields;
}

}  // namespace tf::embedded
