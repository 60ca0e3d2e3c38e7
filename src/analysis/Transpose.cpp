/*
 * Turns a block by reading it whole, swapping its indexes into a new block, clearing the old area
 * and writing the new one.
 */
#include "analysis/Transpose.h"

#include "table/CellInput.h"

namespace tf {

void TransposeInPlace(host::Worksheet& sheet, std::int32_t row, std::int32_t col, std::int32_t rows,
                      std::int32_t cols) {
  if (rows < 1 || cols < 1) return;
  const host::Area from{row, col, row + rows - 1, col + cols - 1};
  // For example, 2 rows x 3 columns at A1 (A1:C2) becomes A1:B3, and C1:C2 is left cleared.
  const host::Area to{row, col, row + cols - 1, col + rows - 1};
  if (!from.IsValid() || !to.IsValid()) return;  // would leave the sheet: nothing is moved
  const Block values = sheet.GetValues(from);
  Block turned(cols, rows);
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= cols; ++c) turned(c, r) = values(r, c);
  }
  QuoteTexts(turned);
  sheet.ClearContents(from);
  sheet.SetValues(to, turned);
}

}  // namespace tf
