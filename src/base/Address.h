#pragma once
// A1 and R1C1 cell addresses and column letters (A ... Z, AA ... IV, and on past 256).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

constexpr std::int32_t kMaxRows = 1048576;
constexpr std::int32_t kMaxCols = 16384;

// 1 -> "A", 26 -> "Z", 27 -> "AA", 256 -> "IV", 16384 -> "XFD". Empty for col < 1.
std::string ColumnLetters(std::int32_t col);
// "A" -> 1, "iv" -> 256 (case-insensitive); 0 for anything that is not letters.
std::int32_t ColumnFromLetters(std::string_view letters);

struct CellRef {
  std::int32_t row = 1;
  std::int32_t col = 1;
  bool absRow = false;
  bool absCol = false;
};

// A range on one sheet. A whole column (A:A) spans rows 1..kMaxRows, a whole row (1:1)
// columns 1..kMaxCols; sheet is empty when the address names none.
struct RangeRef {
  std::string sheet;
  CellRef first;
  CellRef last;
};

// "B3", "$B$3" with the absolute markers as asked.
std::string CellAddress(std::int32_t row, std::int32_t col, bool absRow = false, bool absCol = false);
// "R5C1", the reference "go to" takes (ParseR1C1 reads it back).
std::string R1C1Address(std::int32_t row, std::int32_t col);
// "A1:C10", or "A1" when the block is one cell; absolute markers on every part when asked.
std::string RangeAddress(std::int32_t row1, std::int32_t col1, std::int32_t row2, std::int32_t col2,
                         bool absolute = false);

// Parses "A1", "$A$1", "A1:C10", "A:A", "1:1", "Sheet1!A1:B2", "'Sheet name'!A1" (doubled
// quotes inside a quoted name). Corners are put in order. Nothing when the text is not an
// address or lies outside the sheet limits.
std::optional<RangeRef> ParseA1(std::string_view text);
// Parses "R1C1", "R2C3:R4C5", "R1", "C2" (absolute forms only, as "go to" uses them).
std::optional<RangeRef> ParseR1C1(std::string_view text);

// A sheet name as it stands before the "!" of a reference (the "!" is not included): quoted
// when it holds anything but ASCII letters, digits, "_" and "." , starts with a digit, or reads
// as a cell reference itself ("AB12", "R1C1"), with quotes doubled: "Sales" -> "Sales",
// "My Sheet" -> "'My Sheet'", "Bob's" -> "'Bob''s'".
std::string QuoteSheetName(std::string_view name);

}  // namespace tf
