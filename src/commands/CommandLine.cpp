#include "commands/CommandLine.h"

#include "base/Text.h"

namespace tf {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (fields.size() + 1 < kMaxCommandFields) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) break;
    fields.emplace_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.emplace_back(line.substr(start));
  return fields;
}

std::string HelpTopicFor(std::string_view caption) {
  std::string kept;
  for (char c : caption) {
    if (c != '.' && c != ' ' && c != '&' && c != '/') kept += c;
  }
  return ToLower(kept) + ".html";
}

}  // namespace tf
