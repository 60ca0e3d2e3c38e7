#pragma once
// One column of cell values as plain typed arrays, for commands that walk many rows: a kind per
// cell, numbers as doubles and texts as small ids into the column's own list of distinct texts
// (equal texts, to the byte, share one id). A column of 65,536 cells is three arrays and a few
// hundred texts instead of 65,536 Variants.
//
// The kinds are those a cell's value reads as (Worksheet::GetValues): numbers, dates (numbers
// whose format shows a date), texts, booleans, error values and cells without value.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Block.h"
#include "base/Variant.h"

namespace tf {

class TypedColumn {
 public:
  enum Kind : std::uint8_t { kEmpty, kNumber, kDate, kText, kBoolean, kError };

  std::vector<Kind> kind;
  // kNumber: the value; kDate: its serial; kBoolean: 1 or 0; kError: the ErrorCode's number.
  std::vector<double> number;
  std::vector<std::uint32_t> text;  // kText: the index of the cell's text in texts
  std::vector<std::string> texts;   // the distinct texts, each once

  std::size_t Size() const { return kind.size(); }
  // Makes n empty cells and no texts.
  void Reset(std::size_t n);
  // The cell as GetValues gives it.
  Variant ValueAt(std::size_t i) const;
  // Column `col` of a block of values (a host without typed reads).
  static TypedColumn FromBlock(const Block& values, std::int32_t col);
};

}  // namespace tf
