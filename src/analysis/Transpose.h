#pragma once
// The columnwise layout of a result: a block written one row per analysed item is turned so
// that each item becomes a column, in place, from the same top-left cell.

#include <cstdint>

#include "addin/host/Worksheet.h"

namespace tf {

// Transposes the rows x cols block whose top-left cell is (row, col): afterwards it covers
// cols rows x rows columns from that cell, and the cells of the old block that the new one
// does not cover are cleared. Values move as values (texts stay texts). Throws HostError when
// the host refuses (the block then stays as it was when the failure came before the write).
void TransposeInPlace(host::Worksheet& sheet, std::int32_t row, std::int32_t col, std::int32_t rows,
                      std::int32_t cols);

}  // namespace tf
