#pragma once
// The seam between the embedded engine and the formula language. The engine keeps every
// formula's text in its sheet (Sheet::formulas) and the last result in the cell record; a
// FormulaService parses the texts, keeps its own dependency graph, calculates, and writes
// results back with Sheet::SetFormulaResult. One service serves one workbook: the engine makes
// it with the factory installed in EngineServices when the workbook is created or opened.
//
// The engine calls the service after it has changed the model, never during; the service
// may read and write cells of its workbook freely inside a call. No call may throw: a problem
// in a formula is an error value in its cell.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/embedded/Cell.h"

namespace tf::embedded {

class Book;

// Result of checking a formula text before it is stored.
struct FormulaCheck {
  bool ok = true;
  std::string text;     // the text to store (e.g. function names and references upper-cased)
  std::string message;  // why the text is not a formula, when !ok
};

// How cells moved when cells, rows or columns were inserted or deleted. `area` is the block
// inserted or deleted (entire rows span columns 1..kMaxCols, entire columns rows 1..kMaxRows):
//  InsertDown:  the cells of columns area.col1..col2 from row area.row1 down moved down by
//               area.RowCount();
//  InsertRight: the cells of rows area.row1..row2 from column area.col1 on moved right by
//               area.ColCount();
//  DeleteUp:    the cells of the area are gone; the cells below it in its columns moved up;
//  DeleteLeft:  the cells of the area are gone; the cells right of it in its rows moved left.
struct ShiftEvent {
  enum class Kind : std::uint8_t { InsertDown, InsertRight, DeleteUp, DeleteLeft };
  std::uint32_t sheet = 0;  // Sheet::Id()
  Area area;
  Kind kind = Kind::InsertDown;
};

class FormulaService {
 public:
  virtual ~FormulaService() = default;

  // Checks a formula text ("=SUM(A1:A3)") that is about to be stored in a cell of the sheet.
  // When !ok the engine refuses the write with the message and changes nothing.
  virtual FormulaCheck Check(std::string_view text, std::uint32_t sheet) = 0;

  // The text of a copy of a formula moved by the given offsets: relative references move,
  // absolute ones stay, references that would leave the sheet become #REF!. Used for copy and
  // paste, for filling a range with one formula, and for rows moved by a sort.
  virtual std::string Translate(std::string_view text, std::int32_t rowOffset, std::int32_t colOffset) = 0;

  // The cells of the area were written: values, formulas set or removed, moved in by a sort
  // or a copy. The service re-reads the formula texts of the area from the model (a cell
  // without the formula flag leaves the graph), calculates the area's formulas and then every
  // formula that depends on a cell of the area.
  virtual void CellsChanged(std::uint32_t sheet, const Area& area) = 0;

  // Cells were inserted or deleted with shifting. The engine has already moved the cells with
  // their formula texts; the service rewrites the references in every formula text of the
  // workbook and in its defined names (#REF! for references to deleted cells; a range that
  // loses only part of its cells shrinks), then recalculates what changed.
  virtual void CellsShifted(const ShiftEvent& shift) = 0;

  // Entire columns first..last were cut and inserted before column `before`; the engine has
  // moved the cells with their formula texts. References to the moved cells follow them, in
  // every formula and defined name (formula::ColumnMove says how ranges change); moved formulas
  // keep naming the cells they named. Then recalculates what changed.
  virtual void ColumnsMoved(std::uint32_t sheet, std::int32_t first, std::int32_t last, std::int32_t before) = 0;

  // A sheet was renamed: references to it in formula texts and defined names take the new name.
  virtual void SheetRenamed(std::uint32_t sheet, std::string_view oldName, std::string_view newName) = 0;
  // A sheet was added to the workbook (new, or a copy carrying formulas): its formulas join the graph.
  virtual void SheetAdded(std::uint32_t sheet) = 0;
  // A sheet was removed from the workbook (its id no longer resolves): references to it
  // become #REF! and dependants are recalculated.
  virtual void SheetRemoved(std::uint32_t sheet, std::string_view name) = 0;

  // The workbook was loaded from a file: build the graph and calculate every formula whose
  // result was not cached (Formula::cached false).
  virtual void WorkbookLoaded() = 0;
  // Recalculate every formula of the workbook (Application.Calculate).
  virtual void CalculateAll() = 0;

  // What the last WorkbookLoaded could not read or calculate, one line per sheet and reason
  // ("Data!B2 and 40 more cells: ..."), for whoever opened the workbook to report.
  virtual std::vector<std::string> Problems() const { return {}; }
};

// Makes the service of one workbook. The service keeps the reference for the book's life.
using FormulaServiceFactory = std::function<std::unique_ptr<FormulaService>(Book& book)>;

}  // namespace tf::embedded
