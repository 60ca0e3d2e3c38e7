#pragma once
// Structured references to tables: "Table1[Amount]", "Table1[[#Headers],[Amount]]",
// "Table1[[#This Row],[A]:[C]]", "[@Amount]" (the row of the table the formula sits in).
// The reader of their bracketed part and the rule that turns one into cells, shared by the
// formula reader and the file layer.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Variant.h"
#include "hosts/embedded/SheetParts.h"

namespace tf::embedded {

// A structured reference by its parts. Without any item it means the data rows; without
// columns, every column. An empty table name means the table the formula sits in.
struct TableRef {
  std::string table;
  bool all = false, headers = false, data = false, totals = false, thisRow = false;
  std::string firstColumn, lastColumn;  // one column: both the same
  bool operator==(const TableRef&) const = default;
};

// Where the bracketed part that starts at text[i] ("[...]", nested brackets, "'" escaping
// the next character) ends, just past its "]"; npos when it is not closed.
std::size_t TableBracketEnd(std::string_view text, std::size_t i);

// Reads the inside of the outer brackets ("Amount", "@Amount", "[#Data],[A]:[C]") into ref's
// items and columns; false when it is no structured reference.
bool ReadTableSpecifiers(std::string_view inside, TableRef& ref);

// The cells ref names in the table (whose name it need not check). `row` is the formula's row,
// for "#This Row". False with the error when it names nothing: #REF! for a missing part or
// column, #VALUE! for "#This Row" outside the data rows, as the spreadsheet gives them.
bool TableRefCells(const Table& table, const TableRef& ref, std::int32_t row, Area& out, ErrorCode& error);

}  // namespace tf::embedded
