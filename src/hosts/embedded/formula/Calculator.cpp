/*
 * Keeps each formula as an entry found by its anchor (byCell_, cells_), by the other cells of its
 * array or spill (cells_) and, for a filled-down run, by its first row (fills_), and registers the
 * areas each reads in index_ tagged with the entry's version. Edits mark entries due or record
 * changed areas. Recalculate spreads dueness to readers (Propagate), calculates due formulas in
 * dependency order by strongly connected components (Order, Calculate), and repeats for formulas
 * that read too early, runs caught in circles and spills that changed size. A version bump makes
 * older registrations stale without removing them.
 */
#include "hosts/embedded/formula/Calculator.h"

#include <algorithm>

#include "base/Address.h"

namespace tf::formula {

namespace {
constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
// Passes over the formulas that read through OFFSET or INDIRECT a formula calculated after
// them; a workbook whose dynamic references chase each other further keeps the last values.
constexpr int kMaxPasses = 16;
}  // namespace

// Only formulas anchored at the cell are found; a cell inside an array, spill or run gives
// kNoEntry.
std::uint32_t Calculator::FindId(int sheet, std::int32_t row, std::int32_t col) const {
  const auto it = byCell_.find(Key(sheet, row, col));
  return it == byCell_.end() ? kNoEntry : it->second;
}

template <class F>
void Calculator::ForEachFillIn(const Area& area, F&& f) const {
  const auto sheet = fills_.find(area.sheet);
  if (sheet == fills_.end()) return;
  for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2; ++c) {
    // Runs in a column are keyed by first row, so the run starting at or before row1 is found by
    // upper_bound and one step back. Example: a run over rows 3 to 10 and an area over rows 5 to
    // 6: upper_bound(5) passes the run at 3, the step back returns to it, and 3 + 8 - 1 = 10
    // reaches row 5.
    auto r = c->second.upper_bound(area.row1);
    if (r != c->second.begin()) --r;
    for (; r != c->second.end() && r->first <= area.row2; ++r) {
      const Entry& e = entries_[r->second];
      if (e.row + e.rows - 1 >= area.row1) f(r->second);
    }
  }
}

std::uint32_t Calculator::FindOwner(int sheet, std::int32_t row, std::int32_t col) const {
  const std::uint32_t id = FindId(sheet, row, col);
  if (id != kNoEntry) return id;
  // The run covering the cell is the fallback; other cells of an array or spill still give
  // kNoEntry.
  std::uint32_t owner = kNoEntry;
  ForEachFillIn(Area{sheet, row, col, row, col}, [&](std::uint32_t run) { owner = run; });
  return owner;
}

const Formula* Calculator::Find(int sheet, std::int32_t row, std::int32_t col) const {
  const std::uint32_t id = FindOwner(sheet, row, col);
  return id == kNoEntry ? nullptr : entries_[id].formula.get();
}

bool Calculator::IsCircular(int sheet, std::int32_t row, std::int32_t col) const {
  const std::uint32_t id = FindOwner(sheet, row, col);
  return id != kNoEntry && entries_[id].circular;
}

std::uint32_t Calculator::NewEntry(int sheet, std::int32_t row, std::int32_t col) {
  // The most recently freed id is reused first. version is not reset, so registrations left by the
  // id's former formula keep an older version and are skipped.
  std::uint32_t id = 0;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[id];
  e.sheet = sheet;
  e.row = row;
  e.col = col;
  e.alive = true;
  e.dirty = false;
  e.stamp = 0;
  e.shape = FormulaShape::Cell;
  e.rows = e.cols = 1;
  e.dynamic.clear();
  e.foreign.clear();
  byCell_[Key(sheet, row, col)] = id;
  cells_[sheet][col][row] = id;
  return id;
}

// The cells of an array or spill other than its first are the formula's too, so that the
// formulas that read them are calculated after it.
void Calculator::PlaceCells(std::uint32_t id, bool place) {
  const Entry& e = entries_[id];
  // A run is kept only under its first row; its other cells are reached by range through
  // ForEachFillIn.
  if (e.shape == FormulaShape::Fill) {
    auto& columns = fills_[e.sheet];
    if (place) {
      columns[e.col][e.row] = id;
    } else if (auto c = columns.find(e.col); c != columns.end()) {
      c->second.erase(e.row);
      if (c->second.empty()) columns.erase(c);
    }
    return;
  }
  if (e.rows == 1 && e.cols == 1) return;
  auto& columns = cells_[e.sheet];
  for (std::int32_t c = e.col; c < e.col + e.cols; ++c) {
    auto& column = columns[c];
    auto hint = column.end();
    if (place) hint = column.upper_bound(e.row);
    for (std::int32_t r = e.row; r < e.row + e.rows; ++r) {
      if (r == e.row && c == e.col) continue;
      if (place) {
        // emplace_hint leaves a mapping a cell already has, and the hint moves down with the rows.
        hint = std::next(column.emplace_hint(hint, r, id));
      } else {
        const auto it = column.find(r);
        // Only a cell still mapped to this id is erased, so another formula's claim on it stays.
        if (it != column.end() && it->second == id) column.erase(it);
      }
    }
    if (column.empty()) columns.erase(c);
  }
}

void Calculator::Set(int sheet, std::int32_t row, std::int32_t col, FormulaPtr formula, bool due) {
  SetArray(sheet, row, col, std::move(formula), FormulaShape::Cell, 1, 1, due);
}

void Calculator::SetArray(int sheet, std::int32_t row, std::int32_t col, FormulaPtr formula, FormulaShape shape,
                          std::int32_t rows, std::int32_t cols, bool due) {
  if (!formula) return;
  // Replacing the formula at an existing anchor keeps the id, counts the old registrations as
  // stale and takes the old cells off before the new shape is placed.
  std::uint32_t id = FindId(sheet, row, col);
  if (id == kNoEntry) {
    id = NewEntry(sheet, row, col);
  } else {
    staleRegistrations_ += entries_[id].precedents.size();
    PlaceCells(id, false);
  }
  Entry& e = entries_[id];
  // The bump turns every registration of the old formula stale, so Propagate skips it.
  ++e.version;
  e.formula = std::move(formula);
  e.circular = false;
  e.shape = shape;
  e.rows = shape == FormulaShape::Cell ? 1 : std::max(1, rows);
  e.cols = shape == FormulaShape::Cell ? 1 : std::max(1, cols);
  e.dynamic.clear();
  e.foreign.clear();
  PlaceCells(id, true);
  e.isVolatile = e.formula->IsVolatile();
  // An id may be pushed twice; Recalculate removes duplicates and entries that are dead or no
  // longer volatile.
  if (e.isVolatile) volatile_.push_back(id);
  Register(id);
  if (due) Dirty(id);
}

bool Calculator::SetFill(int sheet, std::int32_t row1, std::int32_t row2, std::int32_t col, FormulaPtr formula, bool due) {
  // Returns false, placing nothing, for a single row, a volatile formula, or one using names or
  // tables.
  if (!formula || row2 <= row1 || formula->IsVolatile() || formula->UsesNames() ||
      formula->UsesTables()) return false;
  // The blocks the run reads: each reference's block in the first cell joined with the same
  // one in the last (a relative reference moves evenly between them). The run must not read
  // itself, or its cells would depend on each other.
  std::vector<Area> first, last;
  formula->Precedents(host_, sheet, row1, col, first);
  formula->Precedents(host_, sheet, row2, col, last);
  if (first.size() != last.size()) return false;
  const Area own{sheet, row1, col, row2, col};
  // Example: =A1*2 over B1:B100 reads A1 first and A100 last, joined to A1:A100, which misses the
  // run, so it is accepted; =B1+1 over B2:B10 joins B1:B9, which overlaps B2:B10, so it is
  // refused.
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].sheet != last[i].sheet) return false;
    Area& a = first[i];
    a.row1 = std::min(a.row1, last[i].row1);
    a.col1 = std::min(a.col1, last[i].col1);
    a.row2 = std::max(a.row2, last[i].row2);
    a.col2 = std::max(a.col2, last[i].col2);
    if (a.sheet == own.sheet && a.row1 <= own.row2 && a.row2 >= own.row1 && a.col1 <= own.col2 && a.col2 >= own.col1) return false;
  }
  const std::uint32_t id = NewEntry(sheet, row1, col);
  Entry& e = entries_[id];
  ++e.version;
  e.formula = std::move(formula);
  e.circular = false;
  e.shape = FormulaShape::Fill;
  e.rows = row2 - row1 + 1;
  e.cols = 1;
  e.isVolatile = false;
  PlaceCells(id, true);
  e.precedents = std::move(first);
  for (const Area& area : e.precedents) index_.Add(id, e.version, area);
  if (due) Dirty(id);
  return true;
}

std::vector<Area> Calculator::RemoveFillsIn(const Area& area) {
  std::vector<std::uint32_t> runs;
  // Runs are gathered first because Remove changes fills_ while ForEachFillIn walks it.
  ForEachFillIn(area, [&](std::uint32_t id) { runs.push_back(id); });
  std::vector<Area> out;
  for (std::uint32_t id : runs) {
    const Entry& e = entries_[id];
    out.push_back(e.Extent());
    Remove(e.sheet, e.row, e.col);
  }
  return out;
}

void Calculator::SplitFill(std::uint32_t id) {
  const Entry& e = entries_[id];
  const int sheet = e.sheet;
  const std::int32_t row1 = e.row, row2 = e.row + e.rows - 1, col = e.col;
  // Copied before Remove resets the entry and before Set may reuse the id or grow entries_; each
  // row then becomes its own due Cell formula.
  const FormulaPtr formula = e.formula;
  Remove(sheet, row1, col);
  for (std::int32_t r = row1; r <= row2; ++r) Set(sheet, r, col, formula, true);
}

std::vector<Area> Calculator::SplitFills(const std::function<bool(int sheet, const Formula&)>& pick) {
  std::vector<std::uint32_t> runs;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    const Entry& e = entries_[id];
    if (e.alive && e.shape == FormulaShape::Fill && pick(e.sheet, *e.formula)) runs.push_back(id);
  }
  std::vector<Area> out;
  for (std::uint32_t id : runs) {
    out.push_back(entries_[id].Extent());
    SplitFill(id);
  }
  return out;
}

void Calculator::Remove(int sheet, std::int32_t row, std::int32_t col) {
  const std::uint32_t id = FindId(sheet, row, col);
  // Only an anchor removes anything; a run or array goes as a whole through its anchor.
  if (id == kNoEntry) return;
  PlaceCells(id, false);
  Entry& e = entries_[id];
  staleRegistrations_ += e.precedents.size();
  // The extent is recorded so the next Propagate makes its readers due.
  changed_.push_back(e.Extent());
  ++e.version;
  e.alive = false;
  e.dirty = false;
  e.formula.reset();
  e.precedents.clear();
  e.dynamic.clear();
  byCell_.erase(Key(sheet, row, col));
  auto& columns = cells_[sheet];
  auto column = columns.find(col);
  if (column != columns.end()) {
    column->second.erase(row);
    if (column->second.empty()) columns.erase(column);
  }
  free_.push_back(id);
}

void Calculator::Clear() {
  entries_.clear();
  free_.clear();
  byCell_.clear();
  cells_.clear();
  fills_.clear();
  index_.Clear();
  staleRegistrations_ = 0;
  due_.clear();
  changed_.clear();
  volatile_.clear();
  again_.clear();
  spilled_.clear();
  split_.clear();
}

void Calculator::Register(std::uint32_t id) {
  Entry& e = entries_[id];
  e.precedents.clear();
  e.formula->Precedents(host_, e.sheet, e.row, e.col, e.precedents);
  // A run reads the blocks between its first and last cell: each reference's two positions are
  // joined, and when the counts differ both lists are kept whole.
  if (e.shape == FormulaShape::Fill) {
    std::vector<Area> last;
    e.formula->Precedents(host_, e.sheet, e.row + e.rows - 1, e.col, last);
    if (last.size() == e.precedents.size()) {
      for (std::size_t i = 0; i < last.size(); ++i) {
        Area& a = e.precedents[i];
        a.row1 = std::min(a.row1, last[i].row1);
        a.col1 = std::min(a.col1, last[i].col1);
        a.row2 = std::max(a.row2, last[i].row2);
        a.col2 = std::max(a.col2, last[i].col2);
      }
    } else {
      e.precedents.insert(e.precedents.end(), last.begin(), last.end());
    }
  }
  // Areas named through OFFSET or INDIRECT, and cells in a blocked spill's way, are registered
  // like written references.
  e.precedents.insert(e.precedents.end(), e.dynamic.begin(), e.dynamic.end());
  for (const Area& area : e.precedents) index_.Add(id, e.version, area);
}

void Calculator::Dirty(std::uint32_t id) {
  Entry& e = entries_[id];
  if (e.dirty) return;
  e.dirty = true;
  due_.push_back(id);
}

void Calculator::ValuesChanged(const Area& area) {
  changed_.push_back(area);
  // A value written into a dynamic array's spill blocks it: the formula shows #SPILL!.
  auto sheet = cells_.find(area.sheet);
  if (sheet == cells_.end()) return;
  std::vector<std::uint32_t> owners;
  for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2; ++c)
    for (auto r = c->second.lower_bound(area.row1); r != c->second.end() && r->first <= area.row2; ++r) {
      const Entry& e = entries_[r->second];
      // Only a Spill's cells other than its anchor count; owners are deduplicated so each records
      // the area once.
      if (e.shape == FormulaShape::Spill && (e.row != r->first || e.col != c->first)) owners.push_back(r->second);
    }
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  for (std::uint32_t id : owners) {
    // foreign tells Blocked and CalculateSpill that these cells now hold another writer's values.
    entries_[id].foreign.push_back(area);
    Dirty(id);
  }
}

void Calculator::ForgetForeignWrites(int sheet, std::int32_t row, std::int32_t col) {
  const std::uint32_t id = FindId(sheet, row, col);
  if (id != kNoEntry) entries_[id].foreign.clear();
}

void Calculator::MarkDirty(int sheet, std::int32_t row, std::int32_t col) {
  const std::uint32_t id = FindId(sheet, row, col);
  if (id != kNoEntry) Dirty(id);
}

void Calculator::MarkAllDirty() {
  for (std::uint32_t id = 0; id < entries_.size(); ++id)
    if (entries_[id].alive) Dirty(id);
}

void Calculator::RefreshPrecedents() {
  index_.Clear();
  staleRegistrations_ = 0;
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    if (!entries_[id].alive) continue;
    ++entries_[id].version;
    Register(id);
  }
}

void Calculator::RefreshPrecedentsOf(const std::function<bool(const Formula&)>& pick) {
  for (std::uint32_t id = 0; id < entries_.size(); ++id) {
    Entry& e = entries_[id];
    if (!e.alive || !pick(*e.formula)) continue;
    // The old registrations carry the old version and are skipped until the index is rebuilt.
    staleRegistrations_ += e.precedents.size();
    ++e.version;
    Register(id);
    Dirty(id);
  }
}

void Calculator::Recalculate(bool withVolatile) {
  // Example: with 10000 registrations, 6025 stale ones exceed 10000 / 2 + 1024 = 6024 and trigger
  // a rebuild.
  if (staleRegistrations_ > index_.Size() / 2 + 1024) {
    index_.Clear();
    staleRegistrations_ = 0;
    for (std::uint32_t id = 0; id < entries_.size(); ++id)
      if (entries_[id].alive) Register(id);
  }
  std::sort(volatile_.begin(), volatile_.end());
  volatile_.erase(std::unique(volatile_.begin(), volatile_.end()), volatile_.end());
  std::erase_if(volatile_, [&](std::uint32_t id) { return !entries_[id].alive || !entries_[id].isVolatile; });
  if (withVolatile) {
    for (std::uint32_t id : volatile_) Dirty(id);
  }
  // At most kMaxPasses passes run; whatever would go again after the last keeps the values it has.
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    Propagate();
    Order();
    // Cleared before the split below, so the cells SplitFill marks due start the next pass.
    due_.clear();
    changed_.clear();
    // A run in a circle may only look circular as a whole: its cells go one by one and the
    // circle, if real, is found again among them.
    for (std::uint32_t id : split_) {
      if (!entries_[id].alive || entries_[id].shape != FormulaShape::Fill) continue;
      spilled_.push_back(entries_[id].Extent());
      SplitFill(id);
    }
    split_.clear();
    if (again_.empty() && spilled_.empty()) break;
    // What read too early, or read cells a spill has since filled or left, goes again.
    for (std::uint32_t id : again_)
      if (entries_[id].alive) Dirty(id);
    // Areas spills filled or left, and runs split from circles, become next pass's changed areas;
    // spilled_ takes the emptied changed_ and is cleared.
    changed_.swap(spilled_);
    again_.clear();
    spilled_.clear();
  }
  again_.clear();
  spilled_.clear();
  split_.clear();
}

// Everything that reads a changed cell, or a formula that is due, is due too.
void Calculator::Propagate() {
  // The due entries are walked too, so readers of a due formula become due. visit skips dead
  // entries, stale versions and entries already dirty, which also ends the walk around a circle.
  std::vector<std::uint32_t> work(due_.begin(), due_.end());
  auto visit = [&](std::uint32_t id, std::uint32_t version) {
    Entry& e = entries_[id];
    if (!e.alive || e.version != version || e.dirty) return;
    Dirty(id);
    work.push_back(id);
  };
  for (const Area& area : changed_) index_.ForEachOverlapping(area, visit);
  while (!work.empty()) {
    const std::uint32_t id = work.back();
    work.pop_back();
    const Entry& e = entries_[id];
    if (!e.alive) continue;
    index_.ForEachOverlapping(e.Extent(), visit);
  }
}

// The due formulas among the cells a formula reads: those must be calculated first.
void Calculator::CollectDueIn(std::uint32_t id) {
  Entry& e = entries_[id];
  // A run's anchor is both in fills_ and cells_ and may be listed twice, which Order tolerates;
  // reading its own cells sets selfLoop, so a one-member circle is still found.
  for (const Area& area : e.precedents) {
    ForEachFillIn(area, [&](std::uint32_t other) {
      if (!entries_[other].dirty) return;
      if (other == id) e.selfLoop = true;
      else pending_.push_back(other);
    });
    auto sheet = cells_.find(area.sheet);
    if (sheet == cells_.end()) continue;
    for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2; ++c) {
      for (auto r = c->second.lower_bound(area.row1); r != c->second.end() && r->first <= area.row2; ++r) {
        const std::uint32_t other = r->second;
        if (!entries_[other].dirty) continue;
        if (other == id) e.selfLoop = true;
        else pending_.push_back(other);
      }
    }
  }
}

// Tarjan's strongly connected components, walked with an explicit stack. A component is
// complete only after every component it reads, so each is calculated as it completes: a
// single formula normally, a circle of formulas as circular.
void Calculator::Order() {
  ++stamp_;
  std::uint32_t counter = 0;
  // pending_ is one stack shared by all frames: each frame walks its own slice from begin to end.
  // A child's slice lies above its parent's, so cutting back to the child's begin leaves the
  // parent's intact.
  struct Frame {
    std::uint32_t id;
    std::size_t begin, next, end;
  };
  std::vector<Frame> frames;
  pending_.clear();
  tarjan_.clear();
  auto visit = [&](std::uint32_t id) {
    Entry& e = entries_[id];
    e.stamp = stamp_;
    e.index = e.low = counter++;
    e.onStack = true;
    e.selfLoop = false;
    tarjan_.push_back(id);
    const std::size_t begin = pending_.size();
    CollectDueIn(id);
    frames.push_back({id, begin, begin, pending_.size()});
  };
  // Roots calculated within an earlier component are clean by the time they come up and are
  // skipped.
  const std::vector<std::uint32_t> roots = due_;
  for (std::uint32_t root : roots) {
    const Entry& r = entries_[root];
    if (!r.alive || !r.dirty || r.stamp == stamp_) continue;
    visit(root);
    while (!frames.empty()) {
      Frame& f = frames.back();
      if (f.next < f.end) {
        // next is advanced before visit, because visit pushes a frame and f is not used
        // afterwards.
        const std::uint32_t p = pending_[f.next++];
        Entry& pe = entries_[p];
        if (pe.stamp != stamp_) {
          visit(p);
        } else if (pe.onStack) {
          Entry& e = entries_[f.id];
          e.low = std::min(e.low, pe.index);
        }
        continue;
      }
      const std::uint32_t id = f.id;
      pending_.resize(f.begin);
      frames.pop_back();
      Entry& e = entries_[id];
      // A root: its component is tarjan_ from its own position to the top. Example: A1 =B1 and B1
      // =A1, both due: B1 finds A1 on the stack and takes low 0, A1 keeps low 0 = index, and both
      // get the circular error.
      if (e.low == e.index) {
        std::size_t first = tarjan_.size();
        while (tarjan_[first - 1] != id) --first;
        --first;
        const bool circle = tarjan_.size() - first > 1 || e.selfLoop;
        bool withRun = false;
        // With a run in the circle, members are set clean, runs go to split_ and others to again_,
        // and the root's extent counts as changed next pass.
        for (std::size_t i = first; circle && i < tarjan_.size(); ++i) withRun = withRun || entries_[tarjan_[i]].shape == FormulaShape::Fill;
        for (std::size_t i = first; i < tarjan_.size(); ++i) {
          Entry& m = entries_[tarjan_[i]];
          m.onStack = false;
          if (withRun) {
            m.dirty = false;
            if (m.shape == FormulaShape::Fill) split_.push_back(tarjan_[i]);
            else again_.push_back(tarjan_[i]);
          } else if (circle) {
            m.circular = true;
            m.dirty = false;
            // Only each member's anchor receives the error.
            host_.StoreResult(m.sheet, m.row, m.col, Variant::Error(kCircularError));
          }
        }
        tarjan_.resize(first);
        if (!circle) Calculate(id);
        else if (withRun) spilled_.push_back(e.Extent());
      }
      if (!frames.empty()) {
        Entry& parent = entries_[frames.back().id];
        parent.low = std::min(parent.low, e.low);
      }
    }
  }
}

// A run evaluates its formula anchored at each of its rows, so relative references move with the
// row; Block values are indexed from 1.
void Calculator::Calculate(std::uint32_t id) {
  Entry& e = entries_[id];
  switch (e.shape) {
    case FormulaShape::Cell:
      host_.StoreResult(e.sheet, e.row, e.col, evaluator_.Evaluate(e.formula->Tree(), e.sheet, e.row, e.col));
      break;
    case FormulaShape::Array: {
      const Block values = evaluator_.EvaluateArray(e.formula->Tree(), e.sheet, e.row, e.col, e.rows, e.cols);
      for (std::int32_t r = 1; r <= e.rows; ++r)
        for (std::int32_t c = 1; c <= e.cols; ++c) host_.StoreResult(e.sheet, e.row + r - 1, e.col + c - 1, values(r, c));
      break;
    }
    case FormulaShape::Spill: CalculateSpill(e, id); break;
    case FormulaShape::Fill:
      for (std::int32_t r = e.row; r < e.row + e.rows; ++r)
        host_.StoreResult(e.sheet, r, e.col, evaluator_.Evaluate(e.formula->Tree(), e.sheet, r, e.col));
      break;
  }
  e.dirty = false;
  e.circular = false;
  // waiting_, filled by CalculateSpill for a blocked spill, is consumed by NoteDynamicReads and
  // then emptied.
  NoteDynamicReads(id);
  waiting_.clear();
}

// Whether a spill of rows x cols from the formula's cell would cover a cell that something
// else holds: a value or formula that is not the formula's own earlier spill.
bool Calculator::Blocked(const Entry& e, std::uint32_t id, std::int32_t rows, std::int32_t cols) const {
  // A cell of the previous extent is the formula's own unless something else wrote there
  // (foreign); past the last row or column counts as blocked.
  const Area own = e.Extent();
  for (std::int32_t r = e.row; r < e.row + rows; ++r) {
    for (std::int32_t c = e.col; c < e.col + cols; ++c) {
      if (r == e.row && c == e.col) continue;
      if (r > kMaxRows || c > kMaxCols) return true;
      // FindOwner catches other anchors and runs; cells_ below catches other arrays' and spills'
      // cells.
      const std::uint32_t other = FindOwner(e.sheet, r, c);
      if (other != kNoEntry && other != id) return true;
      bool foreign = false;
      for (const Area& a : e.foreign) foreign = foreign || a.Contains(e.sheet, r, c);
      const bool ours = own.Contains(e.sheet, r, c) && !foreign;
      if (!ours && !host_.CellValue(e.sheet, r, c).IsEmpty()) return true;
      if (!ours) {
        // Another formula's array or spill covers it.
        auto sheet = cells_.find(e.sheet);
        if (sheet != cells_.end()) {
          auto column = sheet->second.find(c);
          if (column != sheet->second.end()) {
            auto cell = column->second.find(r);
            if (cell != column->second.end() && cell->second != id) return true;
          }
        }
      }
    }
  }
  return false;
}

void Calculator::CalculateSpill(Entry& e, std::uint32_t id) {
  // Example: a spill over A1:A3 now yielding 2 rows by 1 clears A3, stores A1:A2 and records both
  // A1:A3 and A1:A2 as changed. A single value is never blocked.
  Block values = evaluator_.EvaluateSpill(e.formula->Tree(), e.sheet, e.row, e.col);
  const Area before = e.Extent();
  std::int32_t rows = values.Rows(), cols = values.Cols();
  const std::int32_t wantRows = rows, wantCols = cols;
  const bool blocked = (rows > 1 || cols > 1) && Blocked(e, id, rows, cols);
  if (blocked) {
    values = Block(1, 1);
    values(1, 1) = Variant::Error(ErrorCode::Spill);
  }
  // The cells of the old spill that the new one leaves (and that nothing else wrote) empty.
  for (std::int32_t r = before.row1; r <= before.row2; ++r)
    for (std::int32_t c = before.col1; c <= before.col2; ++c) {
      const bool stays = !blocked && r < e.row + rows && c < e.col + cols;
      bool foreign = false;
      for (const Area& a : e.foreign) foreign = foreign || a.Contains(e.sheet, r, c);
      // The anchor is not cleared, since it is stored again below.
      if (!stays && !foreign && (r != e.row || c != e.col)) host_.ClearResult(e.sheet, r, c);
    }
  if (blocked) rows = cols = 1;
  for (std::int32_t r = 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= cols; ++c) host_.StoreResult(e.sheet, e.row + r - 1, e.col + c - 1, values(r, c));
  e.foreign.clear();
  if (rows != e.rows || cols != e.cols) {
    PlaceCells(id, false);
    e.rows = rows;
    e.cols = cols;
    PlaceCells(id, true);
    host_.SpillChanged(e.sheet, e.row, e.col, rows, cols);
    // Formulas reading cells the spill now fills or has left are calculated again.
    spilled_.push_back(before);
    spilled_.push_back(e.Extent());
  }
  // A blocked spill is tried again when the cells in its way change.
  if (blocked) {
    // Example: anchored at row 1, column 1 and wanting 3 rows by 2 columns, it waits on row 1,
    // column 2 and on rows 2 to 3, columns 1 to 2, clipped to the sheet.
    const std::int32_t lastRow = std::min(kMaxRows, e.row + wantRows - 1), lastCol = std::min(kMaxCols, e.col + wantCols - 1);
    if (lastCol > e.col) waiting_.push_back(Area{e.sheet, e.row, e.col + 1, e.row, lastCol});
    if (lastRow > e.row) waiting_.push_back(Area{e.sheet, e.row + 1, e.col, lastRow, lastCol});
  }
}

// A formula that named cells through OFFSET or INDIRECT depends on them from now on; if one
// of them is a formula not yet calculated in this pass, the value read was old, and the
// formula goes again after it.
void Calculator::NoteDynamicReads(std::uint32_t id) {
  Entry& e = entries_[id];
  const std::vector<Area>& named = evaluator_.DynamicReads();
  if (named.empty() && waiting_.empty() && e.dynamic.empty()) return;
  std::vector<Area> reads = named;
  reads.insert(reads.end(), waiting_.begin(), waiting_.end());
  // Re-registering under a new version happens only when the read areas changed, leaving the old
  // registrations stale.
  if (reads != e.dynamic) {
    staleRegistrations_ += e.precedents.size();
    ++e.version;
    e.dynamic = reads;
    Register(id);
  }
  // Only areas named through OFFSET or INDIRECT are checked; a due formula there other than this
  // one means an old value was read, and the formula is queued once in again_.
  for (const Area& area : named) {
    bool stale = false;
    ForEachFillIn(area, [&](std::uint32_t other) { stale = stale || (other != id && entries_[other].dirty); });
    if (stale) {
      again_.push_back(id);
      return;
    }
    auto sheet = cells_.find(area.sheet);
    if (sheet == cells_.end()) continue;
    for (auto c = sheet->second.lower_bound(area.col1); c != sheet->second.end() && c->first <= area.col2 && !stale; ++c)
      for (auto r = c->second.lower_bound(area.row1); r != c->second.end() && r->first <= area.row2; ++r)
        if (r->second != id && entries_[r->second].dirty) {
          stale = true;
          break;
        }
    if (stale) {
      again_.push_back(id);
      return;
    }
  }
}

}  // namespace tf::formula
