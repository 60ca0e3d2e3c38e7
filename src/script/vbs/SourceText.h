#pragma once
// A piece of script text (a file, or the text given to Execute or Eval) with its line starts, so
// that an error can name its line, its column and the text of its line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf::vbs {

struct SourceText {
  explicit SourceText(std::string code);

  std::string text;  // UTF-8
  std::vector<std::uint32_t> lineStarts;

  int LineOf(std::uint32_t offset) const;    // 1-based
  int ColumnOf(std::uint32_t offset) const;  // 1-based, counting characters, not bytes
  std::string_view LineText(int line) const;  // without its line break
};

}  // namespace tf::vbs
