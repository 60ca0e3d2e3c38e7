#pragma once
// A piece of script text (a file, or the text given to Execute or Eval) with its line starts, so
// that an error can name its line, its column and the text of its line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf::vbs {

struct SourceText {
  explicit SourceText(std::string code, bool dynamic = false);

  std::string text;  // UTF-8
  std::vector<std::uint32_t> lineStarts;
  bool dynamic = false;  // text a script gave to Execute or Eval

  int LineOf(std::uint32_t offset) const;    // 1-based
  int ColumnOf(std::uint32_t offset) const;  // 1-based, counting characters, not bytes
  std::string_view LineText(int line) const;  // without its line break
  // The line's text for an error report: at most `maxChars` characters around `column`, with
  // "..." where it was cut.
  std::string Excerpt(int line, int column, std::size_t maxChars) const;
};

}  // namespace tf::vbs
