/*
 * Prints a sheet's used area as a table in two passes: the first collects each cell's shown text
 * and each column's widest width, the second pads every cell to its column's width.
 */
#include "SheetPrinter.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "base/Text.h"

namespace tf::app {

void PrintSheetTable(std::ostream& out, host::Worksheet& sheet) {
  const host::Area used = sheet.UsedArea();
  const Block values = sheet.GetValues(used);
  const std::int32_t rows = used.RowCount();
  const std::int32_t cols = used.ColCount();
  std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(rows));
  std::vector<std::size_t> widths(static_cast<std::size_t>(cols), 0);
  for (std::int32_t r = 0; r < rows; ++r) {
    auto& line = texts[static_cast<std::size_t>(r)];
    line.resize(static_cast<std::size_t>(cols));
    for (std::int32_t c = 0; c < cols; ++c) {
      std::string text = sheet.GetText(used.row1 + r, used.col1 + c);
      // One line per row: line breaks inside a cell are shown as blanks.
      std::replace(text.begin(), text.end(), '\n', ' ');
      std::replace(text.begin(), text.end(), '\r', ' ');
      // Widths come from CharCount, as does the padding below, so the two agree.
      widths[static_cast<std::size_t>(c)] = std::max(widths[static_cast<std::size_t>(c)], CharCount(text));
      line[static_cast<std::size_t>(c)] = std::move(text);
    }
  }
  for (std::int32_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::int32_t c = 0; c < cols; ++c) {
      const std::string& text = texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      const std::size_t pad = widths[static_cast<std::size_t>(c)] - CharCount(text);
      // `values` is indexed from 1 within the used area, hence r + 1; only numbers and dates go
      // right.
      const bool right = values(r + 1, c + 1).IsNumber() || values(r + 1, c + 1).IsDate();
      if (c > 0) line += "  ";
      if (right) line += std::string(pad, ' ');
      line += text;
      // A left-aligned last column gets no padding; e.g. widths 5 and 3 with "ab" and the number 7
      // give "ab   ", two blanks, then "  7".
      if (!right && c + 1 < cols) line += std::string(pad, ' ');
    }
    // No blanks at the end of a line.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace tf::app
