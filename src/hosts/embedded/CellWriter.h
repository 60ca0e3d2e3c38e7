#pragma once
// Writes values into a sheet's cells as the host enters them: texts go through typed input
// (numbers, dates, booleans, errors and formulas are recognised), dates take a date format,
// and a cell keeps its style. Styles derived for a format are remembered for the writer's life,
// so a block of dates interns its style once.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Variant.h"
#include "hosts/embedded/Sheet.h"

namespace tf::embedded {

class Book;

class CellWriter {
 public:
  explicit CellWriter(Sheet& sheet);

  // A formula text checked by the formula service (or kept as it is without one); throws
  // HostError for a text the service refuses.
  std::string CheckFormula(std::string_view text);

  // True when a value written to the cell would be entered as a formula.
  bool IsFormulaInput(std::int32_t row, std::int32_t col, const Variant& v) const;

  // Stores one value; `formula` is the checked text when the value is formula input.
  void Write(std::int32_t row, std::int32_t col, const Variant& v, const std::string* formula);

  void SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text, StyleId style);
  void SetFormulaCell(std::int32_t row, std::int32_t col, const std::string& text);

 private:
  void Store(std::int32_t row, std::int32_t col, const Cell& cell);
  double Serial(double serial) const;
  StyleId WithFormat(StyleId base, std::string_view code);
  // A date keeps a date format the cell already has, else takes the given one.
  StyleId DateStyle(StyleId base, std::string_view code);

  Sheet& s_;
  Book& book_;
  std::unordered_map<std::uint64_t, StyleId> derived_;
};

}  // namespace tf::embedded
