#pragma once
// Reading a column of cells as typed arrays (base/TypedColumn.h) instead of a block of
// Variants: for the commands that group, count and total many rows. A host whose worksheets
// can hand over their cells so offers this interface beside Worksheet; for any other host
// ReadTypedColumn reads the values through GetValues and converts them.

#include <cstdint>

#include "base/TypedColumn.h"

namespace tf::host {

class Worksheet;

class TypedColumnReader {
 public:
  virtual ~TypedColumnReader() = default;
  // Rows row1..row2 (row1 <= row2) of column `col`; the values as GetValues reads them.
  virtual TypedColumn ReadTypedColumn(std::int32_t col, std::int32_t row1, std::int32_t row2) const = 0;
};

// Rows row1..row2 of column `col` of the sheet, directly where the sheet is a
// TypedColumnReader; an empty column when row2 < row1. Refusals as GetValues.
TypedColumn ReadTypedColumn(const Worksheet& sheet, std::int32_t col, std::int32_t row1, std::int32_t row2);

// The same through GetValues alone, whatever the sheet offers.
TypedColumn ReadTypedColumnAsValues(const Worksheet& sheet, std::int32_t col, std::int32_t row1, std::int32_t row2);

}  // namespace tf::host
