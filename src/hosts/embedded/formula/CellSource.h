#pragma once
// What a formula reads while it is evaluated: cell values, the extent of a sheet's used
// cells, sheets by name and defined names. The engine implements it over its workbook; tests
// implement it over a small grid. Sheet ids are the implementer's and stay the same while a
// sheet is renamed or moved.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Variant.h"

namespace tf::embedded {
struct TableRef;
}

namespace tf::formula {

class Formula;

// A block of cells on one sheet, corners in order.
struct Area {
  int sheet = -1;
  std::int32_t row1 = 1;
  std::int32_t col1 = 1;
  std::int32_t row2 = 1;
  std::int32_t col2 = 1;

  std::int32_t Rows() const { return row2 - row1 + 1; }
  std::int32_t Cols() const { return col2 - col1 + 1; }
  std::int64_t Cells() const { return static_cast<std::int64_t>(Rows()) * Cols(); }
  bool Contains(int s, std::int32_t r, std::int32_t c) const {
    return s == sheet && r >= row1 && r <= row2 && c >= col1 && c <= col2;
  }
  bool operator==(const Area&) const = default;
};

// Last used row and column of a sheet; both 0 when the sheet holds nothing.
struct CellExtent {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
};

class CellSource {
 public:
  virtual ~CellSource() = default;

  // The value of a cell: Empty when it holds nothing; a formula cell gives its last result.
  virtual Variant CellValue(int sheet, std::int32_t row, std::int32_t col) const = 0;
  // Cells beyond the extent are empty; ranges such as A:A are read no further than this.
  virtual CellExtent UsedExtent(int sheet) const = 0;
  // The id of a sheet by name (letter case ignored), or -1 when there is none.
  virtual int SheetId(std::string_view name) const = 0;
  // A defined name as a block of cells, seen from a formula on the given sheet.
  virtual std::optional<Area> DefinedName(std::string_view name, int sheet) const {
    (void)name;
    (void)sheet;
    return std::nullopt;
  }
  // True when the workbook counts dates from 1904-01-01 (serial 0), as files from old Mac
  // programs do; date functions then read and give serials of that system.
  virtual bool Date1904() const { return false; }
  // A defined name that stands for a value ("Rate" = 0.07) rather than cells.
  virtual std::optional<Variant> DefinedConstant(std::string_view name, int sheet) const {
    (void)name;
    (void)sheet;
    return std::nullopt;
  }
  // A defined name that holds a formula ("=OFFSET(Data!$A$1,0,0,COUNTA(Data!$A:$A),1)", or
  // another name): its parsed formula, anchored at A1, and in scopeSheet the sheet its
  // references without a sheet name belong to (-1: the sheet of the formula that uses it).
  // Names that are plain blocks or constants are answered by the two calls above.
  virtual std::shared_ptr<const Formula> NameFormula(std::string_view name, int sheet, int& scopeSheet) const {
    (void)name;
    (void)sheet;
    scopeSheet = -1;
    return nullptr;
  }
  // The cells the dynamic array anchored at a cell spills into now (its own cell first), for
  // "A1#"; nullopt when no dynamic array is anchored there.
  virtual std::optional<Area> SpillArea(int sheet, std::int32_t row, std::int32_t col) const {
    (void)sheet;
    (void)row;
    (void)col;
    return std::nullopt;
  }
  // The ids of the sheets from first to last in the workbook's order, both included, for
  // references across sheets ("Sheet1:Sheet3!A1"); empty when either is missing.
  virtual std::vector<int> SheetSpan(int first, int last) const {
    if (first < 0 || last < 0) return {};
    if (first == last) return {first};
    return first < last ? std::vector<int>{first, last} : std::vector<int>{last, first};
  }
  // The cells a structured reference names, seen from a formula at (sheet, row, col): an
  // empty table name is the table that holds that cell. False with the error (#REF! for no
  // such table, part or column) when it names nothing.
  virtual bool TableCells(const embedded::TableRef& ref, int sheet, std::int32_t row, std::int32_t col, Area& out,
                          ErrorCode& error) const {
    (void)ref;
    (void)sheet;
    (void)row;
    (void)col;
    (void)out;
    error = ErrorCode::Ref;
    return false;
  }
  // Whether a cell holds a formula (ISFORMULA), and whether that formula is a subtotal
  // (SUBTOTAL and AGGREGATE leave out the subtotals inside their ranges).
  virtual bool HasFormula(int sheet, std::int32_t row, std::int32_t col) const {
    (void)sheet;
    (void)row;
    (void)col;
    return false;
  }
  virtual bool IsSubtotal(int sheet, std::int32_t row, std::int32_t col) const {
    (void)sheet;
    (void)row;
    (void)col;
    return false;
  }
  // How a row is hidden: SUBTOTAL's 1-11 leave out rows hidden by a filter, 101-111 every
  // hidden row.
  enum class RowState : std::uint8_t { Visible, Filtered, Hidden };
  virtual RowState RowVisibility(int sheet, std::int32_t row) const {
    (void)sheet;
    (void)row;
    return RowState::Visible;
  }
};

}  // namespace tf::formula
