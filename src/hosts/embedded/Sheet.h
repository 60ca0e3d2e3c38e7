#pragma once
// One worksheet of the embedded engine as plain data. Cells are stored by column: each column
// is a vector of 16-byte cell records indexed by row - 1, as long as its last cell slot, so a
// column of values is one allocation and block reads and writes walk memory in order. Sparse
// parts (formulas, comments, hyperlinks, merged cells, row and column attributes) sit beside
// the cells in public members that the file reader fills and the writer reads.
//
// This is the model only: nothing here validates names, checks protection, or tells the
// formula service about changes. The host interface implementation (EmbeddedWorksheet) does
// that on top of these operations.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Variant.h"
#include "hosts/embedded/Cell.h"
#include "hosts/embedded/SheetParts.h"

namespace tf::embedded {

class Book;

class Sheet {
 public:
  Sheet(Book& book, std::uint32_t id, std::string name);
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;

  Book& Parent() { return *book_; }
  const Book& Parent() const { return *book_; }
  // An id unique within the workbook for the sheet's life (never reused): the formula service
  // and the host handles refer to sheets by it, since names and positions change.
  std::uint32_t Id() const { return id_; }
  const std::string& Name() const { return name_; }
  // Sets the name as given; the rules of sheet names are checked by Book::CheckSheetName.
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- Cells ----------------------------------------------------------------------------
  // The cell at a position; a record of kind None when there is none.
  const Cell& At(std::int32_t row, std::int32_t col) const;
  // The slot of a cell, creating the column storage as far as the row. A new slot is None.
  Cell& Slot(std::int32_t row, std::int32_t col);

  // Setters for loading and for the engine. Each replaces the value (and the formula flag is
  // kept only by SetFormulaResult); `style` is the cell's style id. SetText interns the text.
  void SetNumber(std::int32_t row, std::int32_t col, double value, StyleId style = 0);
  void SetText(std::int32_t row, std::int32_t col, std::string_view text, StyleId style = 0);
  void SetBoolean(std::int32_t row, std::int32_t col, bool value, StyleId style = 0);
  void SetError(std::int32_t row, std::int32_t col, ErrorCode code, StyleId style = 0);
  void SetBlank(std::int32_t row, std::int32_t col, StyleId style);
  // Removes the cell entirely (value, style, formula); comments and hyperlinks stay.
  void ClearCell(std::int32_t row, std::int32_t col);
  // Stores a value as it is (no text parsing), keeping the cell's style. Dates are stored as
  // their serial; the style is not changed here.
  void SetValue(std::int32_t row, std::int32_t col, const Variant& value);

  // Formulas. SetFormula keeps the cell's current value as its cached result (`cached` says
  // whether there is one); SetFormulaResult stores a calculated value, keeping the formula and
  // the style; RemoveFormula drops the formula and keeps the value.
  void SetFormula(std::int32_t row, std::int32_t col, std::string text, bool cached);
  void SetFormulaResult(std::int32_t row, std::int32_t col, const Variant& value);
  void RemoveFormula(std::int32_t row, std::int32_t col);
  // The formula of a cell kept in the formula map; nothing for a cell of a shared formula
  // (FormulaText and FindSharedFormula cover both).
  const Formula* FindFormula(std::int32_t row, std::int32_t col) const;

  // Shared formulas: one relative formula down rows row1..row2 of a column, kept once. Any
  // formula or shared run already in those cells goes; the cells keep their styles and get no
  // value until calculated (`cached` false) or keep the value they have (`cached` true).
  void SetSharedFormula(std::int32_t col, std::int32_t row1, std::int32_t row2, std::string text, CellPos origin,
                        bool cached);
  // The shared run a cell belongs to, or nothing.
  const SharedFormula* FindSharedFormula(std::int32_t row, std::int32_t col) const;
  // The formula of a cell as the user reads it ("=A1+1"), from the formula map or its shared
  // run; empty for a cell without a formula.
  std::string FormulaText(std::int32_t row, std::int32_t col) const;
  // Whether the cell's formula has a calculated (or stored) result.
  bool FormulaCached(std::int32_t row, std::int32_t col) const;
  // Turns the shared runs that have a cell in rows row1..row2 of columns col1..col2 into one
  // formula per cell in the formula map, for edits that move cells one by one. Returns
  // whether there was any.
  bool ExpandSharedFormulas(const Area& area);
  // Number of cells whose formula is shared.
  std::int64_t SharedFormulaCells() const;

  // The cell's value as the host reports it: numbers whose effective number format shows
  // dates read as Date, texts as String, a cell without value as Empty.
  Variant Value(std::int32_t row, std::int32_t col) const;
  Variant ValueOf(const Cell& cell) const;
  std::string_view TextOf(const Cell& cell) const;  // the text of a String cell

  // The style that applies at a position: the cell's own when the cell exists, else that of
  // the row's run of formatted empty cells, else the row's format, else the column's, else the
  // default (0).
  StyleId EffectiveStyle(std::int32_t row, std::int32_t col) const;

  // ---- Bulk access ----------------------------------------------------------------------
  // Columns 1..ColumnSlots() may have storage; a column's vector holds rows 1..size. Runs of
  // formatted empty cells (blankRuns) are not in the columns.
  std::int32_t ColumnSlots() const { return static_cast<std::int32_t>(columns_.size()); }
  const std::vector<Cell>& Column(std::int32_t col) const;
  // The storage of a column, created when missing. Writers that fill a column in one go
  // resize it once (reserve/resize) and assign records directly.
  std::vector<Cell>& MutableColumn(std::int32_t col);
  // Drops trailing None records and unused column vectors (after deletions).
  void Trim();

  // The used range as a spreadsheet program reports it: the smallest block holding every
  // used cell (value, formula or non-default style). A sheet without used cells reports A1
  // and HasUsedCells() is false.
  Area UsedArea() const;
  bool HasUsedCells() const;

  // Calls f(row, col, const Cell&) for every existing cell (kind not None) in row order:
  // row 1 left to right, then row 2 ...
  template <class F>
  void ForEachCell(F&& f) const {
    std::int32_t maxRow = 0;
    std::vector<std::int32_t> cols;
    for (std::int32_t c = 1; c <= ColumnSlots(); ++c) {
      const auto& v = columns_[c - 1];
      if (v.empty()) continue;
      cols.push_back(c);
      maxRow = std::max(maxRow, static_cast<std::int32_t>(v.size()));
    }
    for (std::int32_t r = 1; r <= maxRow; ++r) {
      for (std::int32_t c : cols) {
        const auto& v = columns_[c - 1];
        if (static_cast<std::int32_t>(v.size()) >= r && v[r - 1].kind != CellKind::None) f(r, c, v[r - 1]);
      }
    }
  }

  // ---- Rows and columns -----------------------------------------------------------------
  // Attributes of a row or column; rows/cols beyond the stored ones are default.
  const RowInfo& Row(std::int32_t row) const;
  RowInfo& MutableRow(std::int32_t row);
  const ColInfo& Col(std::int32_t col) const;
  ColInfo& MutableCol(std::int32_t col);
  double RowHeight(std::int32_t row) const;    // points
  double ColumnWidth(std::int32_t col) const;  // characters
  bool IsRowHidden(std::int32_t row) const { return Row(row).IsHidden(); }
  bool IsColumnHidden(std::int32_t col) const { return Col(col).hidden; }
  // Rows 1..RowSlots() / columns 1..ColSlots() may have attributes.
  std::int32_t RowSlots() const { return static_cast<std::int32_t>(rows_.size()); }
  std::int32_t ColSlots() const { return static_cast<std::int32_t>(cols_.size()); }

  // Sheet defaults (points and characters).
  double defaultRowHeight = 15.0;
  double defaultColWidth = 8.43;

  // ---- Sparse parts (plain data) --------------------------------------------------------
  std::map<std::int32_t, BlankRun> blankRuns;  // row -> its run of formatted empty cells
  std::map<CellPos, Formula> formulas;
  // Shared formula runs keyed by (column, first row); runs never overlap.
  std::map<std::pair<std::int32_t, std::int32_t>, SharedFormula> sharedFormulas;
  std::map<CellPos, Comment> comments;
  std::vector<Hyperlink> hyperlinks;
  std::vector<Area> merged;
  std::optional<AutoFilter> autoFilter;
  std::vector<Table> tables;
  std::vector<ConditionalFormat> conditionalFormats;
  std::vector<ChartPart> charts;
  std::vector<PivotTablePart> pivotTables;
  SheetView view;
  PageSetup page;
  SheetProtection protection;
  SheetVisibility visibility = SheetVisibility::Visible;
  Color tabColor;
  std::string codeName;

  // Vectors of row and column attributes, for the engine's shifting code and the writer.
  std::vector<RowInfo>& RowInfos() { return rows_; }
  const std::vector<RowInfo>& RowInfos() const { return rows_; }
  std::vector<ColInfo>& ColInfos() { return cols_; }
  const std::vector<ColInfo>& ColInfos() const { return cols_; }
  std::vector<std::vector<Cell>>& Columns() { return columns_; }
  const std::vector<std::vector<Cell>>& Columns() const { return columns_; }

  // Bytes held by cells and attributes (not the workbook's strings), for measurements.
  std::size_t MemoryBytes() const;

 private:
  Book* book_;
  std::uint32_t id_;
  std::string name_;
  std::vector<std::vector<Cell>> columns_;  // index col - 1
  std::vector<RowInfo> rows_;               // index row - 1
  std::vector<ColInfo> cols_;               // index col - 1
};

}  // namespace tf::embedded
