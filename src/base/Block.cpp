/*
 * Resizes a Block by moving the overlapping cells into a fresh row-major vector of the new size.
 */
#include "base/Block.h"

namespace tf {

void Block::Resize(std::int32_t rows, std::int32_t cols) {
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  if (rows == rows_ && cols == cols_) return;
  std::vector<Variant> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  const std::int32_t keepRows = std::min(rows, rows_);
  const std::int32_t keepCols = std::min(cols, cols_);
  // Cells are read through operator() while rows_ and cols_ still hold the old size; new indexes
  // use the new width cols.
  for (std::int32_t r = 1; r <= keepRows; ++r)
    for (std::int32_t c = 1; c <= keepCols; ++c)
      cells[static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c - 1)] = std::move((*this)(r, c));
  rows_ = rows;
  cols_ = cols;
  cells_ = std::move(cells);
}

}  // namespace tf
