#pragma once
// The formula service of the embedded engine: it keeps a Calculator in step with the formula
// texts of one workbook and writes results into its cells. Install it once at start-up:
//
//   tf::embedded::EngineServices::SetDefaultFormulaFactory(tf::formula::MakeFormulaService);
//
// Formula texts it cannot read (written by another program in a form this engine does not
// know), and formulas that call functions it does not know, stay as they are and keep the
// result the file carried; Problems() says which, where and why.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/formula/BookCells.h"
#include "hosts/embedded/formula/Calculator.h"
#include "hosts/embedded/formula/RefEdit.h"

namespace tf::formula {

class EmbeddedFormulaService : public embedded::FormulaService {
 public:
  explicit EmbeddedFormulaService(embedded::Book& book);

  embedded::FormulaCheck Check(std::string_view text, std::uint32_t sheet) override;
  std::string Translate(std::string_view text, std::int32_t rowOffset, std::int32_t colOffset) override;
  void CellsChanged(std::uint32_t sheet, const embedded::Area& area) override;
  void CellsShifted(const embedded::ShiftEvent& shift) override;
  void ColumnsMoved(std::uint32_t sheet, std::int32_t first, std::int32_t last, std::int32_t before) override;
  void SheetRenamed(std::uint32_t sheet, std::string_view oldName, std::string_view newName) override;
  void SheetAdded(std::uint32_t sheet) override;
  void SheetRemoved(std::uint32_t sheet, std::string_view name) override;
  void WorkbookLoaded() override;
  void CalculateAll() override;
  std::vector<std::string> Problems() const override;

  // For tests and the worksheet index: the parsed formula of a cell, and whether it takes
  // part in a circular reference.
  const Formula* FormulaAt(std::uint32_t sheet, std::int32_t row, std::int32_t col) const;
  bool IsCircular(std::uint32_t sheet, std::int32_t row, std::int32_t col) const;
  // The link of a cell whose formula is a HYPERLINK call (the cell itself shows the friendly
  // name); nothing for other cells.
  std::optional<std::string> HyperlinkTarget(std::uint32_t sheet, std::int32_t row, std::int32_t col);

 private:
  // What a formula cell turns into in the calculator: false when it stays as written.
  enum class Outcome { Calculated, Unreadable, UnknownFunction };
  Outcome Place(embedded::Sheet& sheet, std::int32_t row, std::int32_t col, const embedded::Formula& model,
                const FormulaPtr& parsed, bool due);
  void Load(embedded::Sheet& sheet);
  // Puts a shared run of the sheet into the calculator as one entry (cell by cell when it
  // cannot be one); lastRun_ tells how it went.
  void PlaceRun(embedded::Sheet& sheet, std::int32_t col, const embedded::SharedFormula& run, bool due,
                ParseError* failure = nullptr);
  // Re-reads the formulas of a block the engine wrote.
  void PlaceChanged(embedded::Sheet& sheet, const formula::Area& block,
                    std::set<std::pair<std::int32_t, std::int32_t>>& placedRuns);
  // Runs that an edit rewrites cell by cell become one formula per cell, in the sheet and in
  // the calculator alike.
  void Unshare(const std::function<bool(int, const Formula&)>& pick);
  void ClearCutSpills(embedded::Sheet& sheet, const SheetEdit& edit);
  void Note(const embedded::Sheet& sheet, std::int32_t row, std::int32_t col, std::string reason, std::size_t cells = 1);
  // Writes an edited tree back as the cell's text and into the calculator.
  void Replace(int sheet, std::int32_t row, std::int32_t col, Ast ast);
  template <class Edit>
  void EditAll(Edit&& edit);
  // The formulas a change of the workbook's sheets can reach read their cells again and are due.
  void RefreshSheetReaders();
  void EditNames(const std::function<bool(Ast&, std::string_view scopeSheet)>& edit);
  void SetNumberFormatHint(embedded::Sheet& sheet, std::int32_t row, std::int32_t col, const Formula& formula);

  embedded::Book& book_;
  BookCells cells_;
  Calculator calc_;
  // The last text Translate read, kept because a fill translates one text many times.
  std::string lastText_;
  FormulaPtr lastParsed_;
  // What could not be read or calculated at the last load, by sheet and reason.
  struct Problem {
    std::string sheet;
    std::string reason;
    std::string firstCell;
    std::size_t cells = 0;
  };
  std::vector<Problem> problems_;
  Outcome lastRun_ = Outcome::Calculated;
  FormulaPtr lastRunFormula_;
};

// The factory for EngineServices.
std::unique_ptr<embedded::FormulaService> MakeFormulaService(embedded::Book& book);

}  // namespace tf::formula
