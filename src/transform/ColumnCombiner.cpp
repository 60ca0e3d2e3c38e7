/*
 * Builds one row's Combine Columns text: CombineRow joins the pieces CombinedPiece gives for each
 * column, with the separator between them.
 */
#include "transform/ColumnCombiner.h"

#include "base/Convert.h"

namespace tf {

std::string CombinedPiece(const Variant& value) {
  if (value.IsString()) return value.Text();
  if (value.IsEmpty()) return std::string();
  return DisplayText(value);
}

std::string CombineRow(const std::vector<Block>& columns, std::int32_t row, std::string_view separator) {
  std::string out;
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) out += separator;
    // A column block shorter than the row adds no piece, but its separator is still written.
    if (row <= columns[j].Rows()) out += CombinedPiece(columns[j](row, 1));
  }
  return out;
}

}  // namespace tf
