#pragma once
// The order in which the host's sort by key columns puts a table's rows, computed from key
// values already read, so that a command can walk its rows in sorted order without sorting a
// copy of the sheet. The order is stable (rows with equal keys keep their order) and ranks
// values as the host's sort does: numbers and dates by magnitude (-0 as 0), then texts
// without regard to case in the collation of base/TextOrder.h, then FALSE, TRUE, then error
// values (all equal), and empty cells last; a descending key reverses all but the empty cells.
//
// Equal rank is the sort's equality, not the commands' (CompareValues takes a blank for 0 and
// TRUE for -1, and tells error values apart): callers that group rows compare neighbours in
// this order with CompareValues, as they would on a sorted sheet.

#include <cstdint>
#include <vector>

#include "base/Block.h"
#include "base/TypedColumn.h"

namespace tf {

class RowOrder {
 public:
  // Adds the next key: the values of column `col` of `values`, one per row (block row i is
  // table row i). Every key must have the same number of rows.
  void AddKey(const Block& values, std::int32_t col, bool descending);
  // The same from a typed column (one cell per row).
  void AddKey(const TypedColumn& values, bool descending);
  // The rows (0-based block rows) in sorted order.
  std::vector<std::int32_t> Sorted() const;

 private:
  struct Key {
    std::vector<std::uint32_t> rank;  // per row
    std::uint32_t count = 0;          // ranks run 0..count-1
  };
  std::vector<Key> keys_;
};

}  // namespace tf
