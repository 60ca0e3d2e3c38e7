#pragma once
// A rows x columns array of values indexed from 1, the unit of every bulk read and write.
// Stored row by row in one vector so that a block of a million cells is one allocation.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

#include "base/Variant.h"

namespace tf {

class Block {
 public:
  Block() = default;
  // A negative size counts as 0 (an empty block), never as a huge allocation.
  Block(std::int32_t rows, std::int32_t cols)
      : rows_(rows > 0 ? rows : 0),
        cols_(cols > 0 ? cols : 0),
        cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_)) {}

  std::int32_t Rows() const { return rows_; }
  std::int32_t Cols() const { return cols_; }
  bool IsEmpty() const { return rows_ == 0 || cols_ == 0; }

  Variant& operator()(std::int32_t row, std::int32_t col) { return cells_[Index(row, col)]; }
  const Variant& operator()(std::int32_t row, std::int32_t col) const { return cells_[Index(row, col)]; }

  // Row-major storage, for loops that walk the whole block.
  std::vector<Variant>& Cells() { return cells_; }
  const std::vector<Variant>& Cells() const { return cells_; }

  // Keeps the cells of the overlapping part; new cells are empty. Negative sizes count as 0.
  void Resize(std::int32_t rows, std::int32_t cols);

 private:
  std::size_t Index(std::int32_t row, std::int32_t col) const {
    assert(row >= 1 && row <= rows_ && col >= 1 && col <= cols_);
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col - 1);
  }
  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
  std::vector<Variant> cells_;
};

}  // namespace tf
