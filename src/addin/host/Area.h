#pragma once
// A rectangle of cells on one worksheet, 1-based and inclusive: the unit in which the host
// interface and the embedded engine address cells. An entire column spans rows 1..kMaxRows,
// an entire row columns 1..kMaxCols.

#include <algorithm>
#include <cstdint>

#include "base/Address.h"

namespace tf::host {

struct Area {
  std::int32_t row1 = 1;
  std::int32_t col1 = 1;
  std::int32_t row2 = 1;
  std::int32_t col2 = 1;

  static Area Cell(std::int32_t row, std::int32_t col) { return {row, col, row, col}; }
  static Area Rows(std::int32_t first, std::int32_t last) { return {first, 1, last, kMaxCols}; }
  static Area Columns(std::int32_t first, std::int32_t last) { return {1, first, kMaxRows, last}; }

  std::int32_t RowCount() const { return row2 - row1 + 1; }
  std::int32_t ColCount() const { return col2 - col1 + 1; }
  std::int64_t CellCount() const { return static_cast<std::int64_t>(RowCount()) * ColCount(); }
  bool IsEntireRows() const { return col1 == 1 && col2 == kMaxCols; }
  bool IsEntireColumns() const { return row1 == 1 && row2 == kMaxRows; }
  bool IsValid() const { return row1 >= 1 && col1 >= 1 && row1 <= row2 && col1 <= col2 && row2 <= kMaxRows && col2 <= kMaxCols; }
  bool Contains(std::int32_t row, std::int32_t col) const {
    return row >= row1 && row <= row2 && col >= col1 && col <= col2;
  }
  bool Contains(const Area& o) const { return o.row1 >= row1 && o.row2 <= row2 && o.col1 >= col1 && o.col2 <= col2; }
  bool Intersects(const Area& o) const {
    return o.row1 <= row2 && o.row2 >= row1 && o.col1 <= col2 && o.col2 >= col1;
  }
  // The common part; only meaningful when Intersects(o).
  Area Intersect(const Area& o) const {
    return {std::max(row1, o.row1), std::max(col1, o.col1), std::min(row2, o.row2), std::min(col2, o.col2)};
  }
  bool operator==(const Area&) const = default;
};

}  // namespace tf::host
