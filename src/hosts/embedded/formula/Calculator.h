#pragma once
// The formulas of a workbook and the order they are calculated in. The calculator knows
// which cells each formula reads; when cells change it finds the formulas that depend on
// them (directly or through other formulas), and calculates just those, each after the
// formulas it reads. Formulas that read themselves through a chain of other formulas form a
// circle: every formula of the circle gets the error kCircularError, and formulas that read
// one of them pass the error on. Nothing recurses along a chain of formulas, so a chain of a
// million cells is as safe as a short one.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/formula/CellSource.h"
#include "hosts/embedded/formula/DependencyIndex.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/Formula.h"

namespace tf::formula {

// The workbook as the calculator sees it: cells to read, and a place to put results.
class CalcHost : public CellSource {
 public:
  // Stores a formula's result in its cell, so that later reads of the cell see it. The cells
  // of an array formula and those a dynamic array spills into are stored the same way.
  virtual void StoreResult(int sheet, std::int32_t row, std::int32_t col, const Variant& value) = 0;
  // Empties a cell a dynamic array no longer spills into.
  virtual void ClearResult(int sheet, std::int32_t row, std::int32_t col) { StoreResult(sheet, row, col, Variant()); }
  // A dynamic array formula at (row, col) now spills over rows x cols cells (1 x 1 when it
  // cannot spill), for the workbook to keep with the formula.
  virtual void SpillChanged(int sheet, std::int32_t row, std::int32_t col, std::int32_t rows, std::int32_t cols) {
    (void)sheet;
    (void)row;
    (void)col;
    (void)rows;
    (void)cols;
  }
};

// How a formula fills its cells: one cell; an array formula over a fixed block; a dynamic
// array that spills into as many cells as its result has, from its own cell right and down;
// the same relative formula in every cell of a run down one column, each cell calculated on
// its own (a filled-down column, kept as one entry).
enum class FormulaShape : std::uint8_t { Cell, Array, Spill, Fill };

// The value a formula that takes part in a circular reference shows.
constexpr ErrorCode kCircularError = ErrorCode::Ref;

class Calculator {
 public:
  explicit Calculator(CalcHost& host) : host_(host), evaluator_(host) {}
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // Puts a formula in a cell (replacing any there). It is calculated at the next Recalculate
  // when due; a formula whose cell already holds its result (read from a file) need not be.
  void Set(int sheet, std::int32_t row, std::int32_t col, FormulaPtr formula, bool due = true);
  // Puts an array formula over rows x cols cells from (row, col), or a dynamic array whose
  // last spill (read from a file) covered rows x cols cells.
  void SetArray(int sheet, std::int32_t row, std::int32_t col, FormulaPtr formula, FormulaShape shape,
                std::int32_t rows, std::int32_t cols, bool due = true);
  // Puts one relative formula in every cell of rows row1..row2 of a column as one entry. The
  // cells must hold no formula. Refused (false, nothing changed) for a formula that reads its
  // own run, is volatile or uses names: those go cell by cell.
  bool SetFill(int sheet, std::int32_t row1, std::int32_t row2, std::int32_t col, FormulaPtr formula, bool due = true);
  // Takes the formula out of a cell; the cell keeps its last value, and the formulas that read
  // it are recalculated. A run is taken out by its first cell.
  void Remove(int sheet, std::int32_t row, std::int32_t col);
  // The runs with a cell in the area, taken out whole (their cells keep their values).
  std::vector<Area> RemoveFillsIn(const Area& area);
  // Turns the runs `pick` chooses into one entry per cell, each due; returns their blocks.
  std::vector<Area> SplitFills(const std::function<bool(int sheet, const Formula&)>& pick);
  // Removes every formula, e.g. before the structure of the workbook is read again.
  void Clear();

  // The formula of a cell, also of a cell inside a run.
  const Formula* Find(int sheet, std::int32_t row, std::int32_t col) const;
  std::size_t Size() const { return byCell_.size(); }
  bool IsCircular(int sheet, std::int32_t row, std::int32_t col) const;

  // The values of the cells of an area changed: the formulas that read them are due.
  void ValuesChanged(const Area& area);
  // The dynamic array anchored at a cell moved whole with its spill: what its cells hold is
  // its own result again, not a value written into them.
  void ForgetForeignWrites(int sheet, std::int32_t row, std::int32_t col);
  // The formula in a cell is due for calculation.
  void MarkDirty(int sheet, std::int32_t row, std::int32_t col);
  void MarkAllDirty();
  // The blocks each formula reads are worked out again (after sheets or names changed).
  void RefreshPrecedents();
  // The same for the formulas `pick` chooses, which are due as well: after a sheet is added,
  // renamed or removed only a formula that names sheets or defined names can read other cells.
  void RefreshPrecedentsOf(const std::function<bool(const Formula&)>& pick);

  // Calculates every formula that is due, and every formula that depends on one, in order.
  // Formulas with TODAY() or NOW() are always due, except in the first calculation after a
  // workbook is read (`withVolatile` false), which keeps the results the file holds.
  void Recalculate(bool withVolatile = true);

  // Calls f(sheet, row, col, const FormulaPtr&) for every formula, in no particular order.
  template <class F>
  void ForEach(F&& f) const {
    for (const Entry& e : entries_)
      if (e.alive) f(e.sheet, e.row, e.col, e.formula);
  }
  // Calls f(row, col) for every cell within an area that holds a formula (the first cell of
  // an array formula; the cells of arrays and spills are left out).
  template <class F>
  void ForEachIn(const Area& area, F&& f) const {
    auto sheet = cells_.find(area.sheet);
    if (sheet == cells_.end()) return;
    for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2; ++c)
      for (auto r = c->second.lower_bound(area.row1); r != c->second.end() && r->first <= area.row2; ++r) {
        const Entry& e = entries_[r->second];
        if (e.row == r->first && e.col == c->first) f(r->first, c->first);
      }
  }

 private:
  struct Entry {
    int sheet = -1;
    std::int32_t row = 0;
    std::int32_t col = 0;
    FormulaPtr formula;
    std::vector<Area> precedents;
    std::uint32_t version = 0;
    bool alive = false;
    bool dirty = false;
    bool circular = false;
    bool isVolatile = false;
    FormulaShape shape = FormulaShape::Cell;
    std::int32_t rows = 1;  // the block it fills (a spill: as far as it spills now)
    std::int32_t cols = 1;
    std::vector<Area> dynamic;  // blocks OFFSET and INDIRECT named when it was last calculated
    std::vector<Area> foreign;  // cells of its spill that something else wrote since
    Area Extent() const { return Area{sheet, row, col, row + rows - 1, col + cols - 1}; }
    // Scratch of the ordering walk.
    std::uint32_t stamp = 0;
    std::uint32_t index = 0;
    std::uint32_t low = 0;
    bool onStack = false;
    bool selfLoop = false;
  };

  static std::uint64_t Key(int sheet, std::int32_t row, std::int32_t col) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(sheet)) << 40) |
           (static_cast<std::uint64_t>(row) << 16) | static_cast<std::uint64_t>(col);
  }
  std::uint32_t FindId(int sheet, std::int32_t row, std::int32_t col) const;
  // The entry whose formula fills a cell: its own, or the run it lies in.
  std::uint32_t FindOwner(int sheet, std::int32_t row, std::int32_t col) const;
  void SplitFill(std::uint32_t id);
  std::uint32_t NewEntry(int sheet, std::int32_t row, std::int32_t col);
  void Register(std::uint32_t id);
  void PlaceCells(std::uint32_t id, bool place);
  void Dirty(std::uint32_t id);
  void Propagate();
  void CollectDueIn(std::uint32_t id);
  void Order();
  void Calculate(std::uint32_t id);
  void CalculateSpill(Entry& e, std::uint32_t id);
  void NoteDynamicReads(std::uint32_t id);
  bool Blocked(const Entry& e, std::uint32_t id, std::int32_t rows, std::int32_t cols) const;

  CalcHost& host_;
  Evaluator evaluator_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::unordered_map<std::uint64_t, std::uint32_t> byCell_;
  // Formula cells by sheet, column and row, for finding the formulas within a block. A run
  // (FormulaShape::Fill) is here by its first cell only, and whole in fills_.
  std::unordered_map<int, std::map<std::int32_t, std::map<std::int32_t, std::uint32_t>>> cells_;
  // Runs by sheet, column and first row.
  std::unordered_map<int, std::map<std::int32_t, std::map<std::int32_t, std::uint32_t>>> fills_;
  // Calls f(id) for every run with a cell in the area.
  template <class F>
  void ForEachFillIn(const Area& area, F&& f) const;
  DependencyIndex index_;
  std::size_t staleRegistrations_ = 0;
  std::vector<std::uint32_t> due_;
  std::vector<Area> changed_;
  std::vector<std::uint32_t> volatile_;
  // Formulas to calculate again after this pass: they read, through OFFSET or INDIRECT, a
  // formula that was not yet calculated, or a spill changed size under them.
  std::vector<std::uint32_t> again_;
  std::vector<Area> spilled_;
  std::vector<Area> waiting_;  // the cells in the way of the spill just calculated
  std::vector<std::uint32_t> split_;  // runs found in a circle, to calculate cell by cell
  std::uint32_t stamp_ = 0;
  // Scratch of the ordering walk, kept to reuse their memory.
  std::vector<std::uint32_t> pending_;
  std::vector<std::uint32_t> tarjan_;
};

}  // namespace tf::formula
