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
  std::shared_ptr<const Formula> NameFormula(std::string_view name, int sheet, int& scopeSheet) const override;
  std::vector<int> SheetSpan(int first, int last) const override;
  std::optional<Area> SpillArea(int sheet, std::int32_t row, std::int32_t col) const override;
  bool TableCells(const embedded::TableRef& ref, int sheet, std::int32_t row, std::int32_t col, Area& out,
                  ErrorCode& error) const override;
  bool HasFormula(int sheet, std::int32_t row, std::int32_t col) const override;
  bool IsSubtotal(int sheet, std::int32_t row, std::int32_t col) const override;
  RowState RowVisibility(int sheet, std::int32_t row) const override;
  bool Date1904() const override { return book_.date1904; }
  void StoreResult(int sheet, std::int32_t row, std::int32_t col, const Variant& value) override;
  void ClearResult(int sheet, std::int32_t row, std::int32_t col) override;
  void SpillChanged(int sheet, std::int32_t row, std::int32_t col, std::int32_t rows, std::int32_t cols) override;

  // The calculator whose formulas IsSubtotal looks at.
  void SetCalculator(const Calculator* calc) { calc_ = calc; }

 private:
  const embedded::DefinedName* FindName(std::string_view name, int sheet) const;
  FormulaPtr NameFormula(const embedded::DefinedName& name) const;

  embedded::Book& book_;
  const Calculator* calc_ = nullptr;
  mutable std::vector<std::pair<int, embedded::Sheet*>> sheets_;
  mutable std::unordered_map<int, CellExtent> extents_;
  mutable std::unordered_map<std::string, FormulaPtr> names_;
};

}  // namespace tf::formula
