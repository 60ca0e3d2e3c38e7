#pragma once
// The engine's workbook as the calculator reads and writes it: cell records straight from the
// sheets' columns, sheets by id and name, defined names from the workbook, and results stored
// with Sheet::SetFormulaResult. Sheet look-ups and sheet extents are cached; call Refresh()
// whenever the workbook may have changed between calculations.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/formula/Calculator.h"

namespace tf::formula {

class BookCells : public CalcHost {
 public:
  explicit BookCells(embedded::Book& book) : book_(book) {}

  void Refresh();
  embedded::Sheet* SheetOf(int id) const;

  Variant CellValue(int sheet, std::int32_t row, std::int32_t col) const override;
  CellExtent UsedExtent(int sheet) const override;
  int SheetId(std::string_view name) const override;
  std::optional<Area> DefinedName(std::string_view name, int sheet) const override;
  std::optional<Variant> DefinedConstant(std::string_view name, int sheet) const override;
  bool Date1904() const override { return book_.date1904; }
  void StoreResult(int sheet, std::int32_t row, std::int32_t col, const Variant& value) override;

 private:
  const embedded::DefinedName* FindName(std::string_view name, int sheet) const;
  FormulaPtr NameFormula(const embedded::DefinedName& name) const;

  embedded::Book& book_;
  mutable std::vector<std::pair<int, embedded::Sheet*>> sheets_;
  mutable std::unordered_map<int, CellExtent> extents_;
  mutable std::unordered_map<std::string, FormulaPtr> names_;
};

}  // namespace tf::formula
