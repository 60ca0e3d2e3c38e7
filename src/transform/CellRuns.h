#pragma once
// Writing back only the cells a command changed, in as few host calls as the layout allows.
// A command that reads a block, changes some of its cells and writes the whole block back
// would turn the formulas of the cells it left alone into their values. So each cell of an
// area carries flags, and the cells go back column by column in runs: a whole area in one call
// when every cell may be written, otherwise each run of writable cells that holds a change.
// Values go back as literals (a text stays that text), so a value read and written back
// unchanged is the same cell again. Flags are kept row by row (rows x columns of the area).

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/Area.h"
#include "addin/host/Worksheet.h"
#include "base/Block.h"

namespace tf {

namespace cellflag {
inline constexpr std::uint8_t kChanged = 1;   // the value is new
inline constexpr std::uint8_t kFormat = 2;    // the cell takes the command's number format
inline constexpr std::uint8_t kWritable = 4;  // writing the (possibly unchanged) value back changes nothing else
inline constexpr std::uint8_t kFormula = 8;   // the cell holds a formula
inline constexpr std::uint8_t kFormat2 = 16;  // the cell takes the command's second number format
}  // namespace cellflag

// The cells of the area that hold formulas, flagged kFormula (all 0 when there are none).
std::vector<std::uint8_t> FormulaFlags(host::Worksheet& sheet, const host::Area& area);

// Sets the number format on the cells flagged `bit` (kFormat by default) among the first `rows`
// rows of the area.
void FormatFlaggedCells(host::Worksheet& sheet, const host::Area& area, std::int32_t rows,
                        const std::vector<std::uint8_t>& flags, const std::string& format,
                        std::uint8_t bit = cellflag::kFormat);

// Writes the block's cells among the first `rows` rows of the area as literal values: runs of
// cells flagged kWritable or kChanged that hold at least one kChanged. The block's written
// cells may be used up (moved from).
void WriteChangedCells(host::Worksheet& sheet, const host::Area& area, std::int32_t rows, Block& block,
                       const std::vector<std::uint8_t>& flags);

}  // namespace tf
