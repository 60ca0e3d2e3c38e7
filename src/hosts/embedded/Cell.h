#pragma once
// The cell record of the embedded engine. Cells are stored column by column (Sheet), one
// 16-byte record per row slot: a payload (number, string id, boolean or error code), the id of
// the cell's style in the workbook's style pool, a kind and flags. Strings live once per
// workbook in its string pool; formula texts, comments and hyperlinks live in sparse maps of
// the sheet, so the record stays small.

#include <cmath>
#include <cstdint>

#include "addin/host/Area.h"
#include "base/Variant.h"

namespace tf::embedded {

using host::Area;
using StyleId = std::uint32_t;   // index into the workbook's StylePool; 0 is the default style
using StringId = std::uint32_t;  // index into the workbook's StringPool

enum class CellKind : std::uint8_t {
  None,     // no cell: the slot takes its style from the row, else the column, and is not used
  Blank,    // a cell without a value (a formatted empty cell: it extends the used range)
  Number,   // a double; dates and times are numbers whose number format is a date format
  String,   // a text, by StringId
  Boolean,
  Error,    // an ErrorCode
};

// Cell flags.
constexpr std::uint8_t kCellHasFormula = 1;  // the sheet's formula map holds this cell's formula
// With kCellHasFormula: the formula is one of a column of the same relative formula, kept once
// in the sheet's shared formulas rather than in its formula map.
constexpr std::uint8_t kCellSharedFormula = 2;

struct Cell {
  union {
    double number;
    StringId string;
    bool boolean;
    ErrorCode error;
  };
  StyleId style = 0;
  CellKind kind = CellKind::None;
  std::uint8_t flags = 0;
  std::uint16_t reserved = 0;

  Cell() : number(0.0) {}

  // A number that is not finite cannot be a cell's value (no file format can hold it): it is
  // the spreadsheet's #NUM! error, as the host shows an overflowing result.
  static Cell Number(double value, StyleId style = 0) {
    Cell c;
    if (!std::isfinite(value)) {
      c.error = ErrorCode::Num;
      c.kind = CellKind::Error;
    } else {
      c.number = value;
      c.kind = CellKind::Number;
    }
    c.style = style;
    return c;
  }
  static Cell String(StringId id, StyleId style = 0) {
    Cell c;
    c.string = id;
    c.kind = CellKind::String;
    c.style = style;
    return c;
  }
  static Cell Boolean(bool value, StyleId style = 0) {
    Cell c;
    c.boolean = value;
    c.kind = CellKind::Boolean;
    c.style = style;
    return c;
  }
  static Cell Error(ErrorCode code, StyleId style = 0) {
    Cell c;
    c.error = code;
    c.kind = CellKind::Error;
    c.style = style;
    return c;
  }
  static Cell Blank(StyleId style) {
    Cell c;
    c.kind = CellKind::Blank;
    c.style = style;
    return c;
  }

  bool Exists() const { return kind != CellKind::None; }
  bool HasValue() const { return kind > CellKind::Blank; }
  bool HasFormula() const { return (flags & kCellHasFormula) != 0; }
  bool HasSharedFormula() const { return (flags & kCellSharedFormula) != 0; }
  // A cell counts in the used range when it holds a value or a formula or has a style other
  // than the default, as a spreadsheet program reports it.
  bool IsUsed() const { return kind > CellKind::Blank || style != 0 || flags != 0; }
};

static_assert(sizeof(Cell) == 16, "the cell record is 16 bytes");

// A cell position, ordered row by row (row, then column): the key of the sparse maps.
struct CellPos {
  std::int32_t row = 1;
  std::int32_t col = 1;
  auto operator<=>(const CellPos&) const = default;
};

}  // namespace tf::embedded
