/*
 * Implements the column-stored worksheet model: cells live in per-column vectors grown on demand
 * by Slot and MutableColumn, while reads through At, Column, Row and Col return shared default
 * records for anything outside storage. Each value setter first drops the cell's formula, either
 * erasing its formula-map entry or splitting the shared run it sits in, so the formula flags and
 * the two formula maps stay in step. Shared runs are keyed by (column, first row), and lookups
 * take upper_bound of (col, row) and step back one entry to reach the only run that could hold the
 * row. Formula texts of shared cells other than the run's origin are translated through the book's
 * formula service when one is installed.
 */
#include "hosts/embedded/Sheet.h"

#include "base/DateSerial.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/FormulaService.h"

namespace tf::embedded {

namespace {
// Shared defaults handed out by reference for reads outside storage, so a read never needs to
// allocate; nothing may write through them.
const Cell kNoCell{};
const std::vector<Cell> kNoColumn;
const RowInfo kDefaultRow{};
const ColInfo kDefaultCol{};
}  // namespace

Sheet::Sheet(Book& book, std::uint32_t id, std::string name) : book_(&book), id_(id), name_(std::move(name)) {}

const Cell& Sheet::At(std::int32_t row, std::int32_t col) const {
  // Positions are 1-based: a row or column below 1 or beyond the stored slots reads as None
  // without growing storage.
  if (col < 1 || col > ColumnSlots()) return kNoCell;
  const auto& v = columns_[col - 1];
  if (row < 1 || row > static_cast<std::int32_t>(v.size())) return kNoCell;
  return v[row - 1];
}

// There is no lower-bound check here, so row and col must be at least 1; the column grows to
// exactly `row` records and new records are None.
Cell& Sheet::Slot(std::int32_t row, std::int32_t col) {
  auto& v = MutableColumn(col);
  if (static_cast<std::int32_t>(v.size()) < row) v.resize(row);
  return v[row - 1];
}

std::vector<Cell>& Sheet::MutableColumn(std::int32_t col) {
  // Growing columns_ can relocate the inner vector objects, so a reference to another column's
  // vector taken earlier should not be held across this call.
  if (ColumnSlots() < col) columns_.resize(col);
  return columns_[col - 1];
}

const std::vector<Cell>& Sheet::Column(std::int32_t col) const {
  if (col < 1 || col > ColumnSlots()) return kNoColumn;
  return columns_[col - 1];
}

namespace {
// Takes one cell out of its shared run: the run splits into the part above and the part below,
// both keeping the text and its origin, so neither needs its text rewritten.
void LeaveSharedRun(Sheet& sheet, std::int32_t row, std::int32_t col) {
  // upper_bound finds the first run keyed after (col, row); the entry before it is the last run
  // starting at or above this row. Example: runs keyed (3,1) over rows 1..10 and (3,20); for row 5
  // the step back lands on (3,1), and 10 >= 5 means the cell is in it.
  auto it = sheet.sharedFormulas.upper_bound({col, row});
  if (it == sheet.sharedFormulas.begin()) return;
  --it;
  // The previous entry may belong to an earlier column or end above the row, and then the cell is
  // in no run.
  if (it->first.first != col || it->second.lastRow < row) return;
  SharedFormula run = std::move(it->second);
  sheet.sharedFormulas.erase(it);
  // Example: run 1..10 and row 4 give a run 1..3 and a run 5..10, each still keyed by its own
  // first row.
  if (run.firstRow < row) {
    SharedFormula above = run;
    above.lastRow = row - 1;
    sheet.sharedFormulas.emplace(std::make_pair(col, above.firstRow), std::move(above));
  }
  if (run.lastRow > row) {
    run.firstRow = row + 1;
    sheet.sharedFormulas.emplace(std::make_pair(col, run.firstRow), std::move(run));
  }
}

// The shared flag decides which map holds the formula; both formula flags are then cleared while
// the value stays.
void DropFormula(Sheet& sheet, Cell& cell, std::int32_t row, std::int32_t col) {
  if (cell.HasFormula()) {
    if (cell.HasSharedFormula()) LeaveSharedRun(sheet, row, col);
    else sheet.formulas.erase(CellPos{row, col});
    cell.flags &= static_cast<std::uint8_t>(~(kCellHasFormula | kCellSharedFormula));
  }
}
}  // namespace

void Sheet::SetNumber(std::int32_t row, std::int32_t col, double value, StyleId style) {
  // Each setter replaces the whole record, flags included, so DropFormula runs first to remove the
  // map entry or run cell that the flags pointed to.
  Cell& c = Slot(row, col);
  DropFormula(*this, c, row, col);
  c = Cell::Number(value, style);
}

void Sheet::SetText(std::int32_t row, std::int32_t col, std::string_view text, StyleId style) {
  const StringId id = book_->strings.Intern(text);
  Cell& c = Slot(row, col);
  DropFormula(*this, c, row, col);
  c = Cell::String(id, style);
}

void Sheet::SetBoolean(std::int32_t row, std::int32_t col, bool value, StyleId style) {
  Cell& c = Slot(row, col);
  DropFormula(*this, c, row, col);
  c = Cell::Boolean(value, style);
}

void Sheet::SetError(std::int32_t row, std::int32_t col, ErrorCode code, StyleId style) {
  Cell& c = Slot(row, col);
  DropFormula(*this, c, row, col);
  c = Cell::Error(code, style);
}

void Sheet::SetBlank(std::int32_t row, std::int32_t col, StyleId style) {
  Cell& c = Slot(row, col);
  DropFormula(*this, c, row, col);
  c = Cell::Blank(style);
}

void Sheet::ClearCell(std::int32_t row, std::int32_t col) {
  // Unlike the setters this never grows storage, since a position outside it already reads as
  // None; the record is reset to None, losing its style.
  if (col < 1 || col > ColumnSlots()) return;
  auto& v = columns_[col - 1];
  if (row < 1 || row > static_cast<std::int32_t>(v.size())) return;
  DropFormula(*this, v[row - 1], row, col);
  v[row - 1] = Cell();
}

namespace {
// Writes a value into a record, keeping its style and flags.
void Assign(Cell& c, const Variant& value, StringPool& strings, bool date1904) {
  // The Cell factories build fresh records, so style and flags are saved and restored; keeping
  // flags is what lets SetFormulaResult keep the formula flags.
  const StyleId style = c.style;
  const std::uint8_t flags = c.flags;
  switch (value.Type()) {
    case VarType::Empty: c = Cell::Blank(style); break;
    case VarType::Double:
    case VarType::Currency: c = Cell::Number(value.Number(), style); break;
    // In the 1904 date system the stored serial is the Variant's serial less kDate1904Offset;
    // ValueOf adds the offset back.
    case VarType::Date: c = Cell::Number(date1904 ? value.Number() - kDate1904Offset : value.Number(), style); break;
    case VarType::String: c = Cell::String(strings.Intern(value.Text()), style); break;
    case VarType::Boolean: c = Cell::Boolean(value.Bool(), style); break;
    case VarType::Error: c = Cell::Error(value.Error(), style); break;
  }
  c.flags = flags;
}
}  // namespace

void Sheet::SetValue(std::int32_t row, std::int32_t col, const Variant& value) {
  Cell& c = Slot(row, col);
  const bool existed = c.Exists();
  // A new record takes the style in effect at the position (blank run, row or column), so writing
  // a value does not change how the cell is formatted.
  const StyleId style = existed ? c.style : EffectiveStyle(row, col);
  DropFormula(*this, c, row, col);
  c.style = style;
  Assign(c, value, book_->strings, book_->date1904);
  // A blank written where there was no record and no style is left as None, so it does not count
  // as used in UsedArea or HasUsedCells.
  if (c.kind == CellKind::Blank && c.style == 0 && !existed) c.kind = CellKind::None;
}

void Sheet::SetFormula(std::int32_t row, std::int32_t col, std::string text, bool cached) {
  Cell& c = Slot(row, col);
  // Only a shared formula has to be dropped: a plain formula's entry is overwritten in place
  // below, and the current value stays as the cached result.
  if (!c.Exists()) c = Cell::Blank(EffectiveStyle(row, col));
  if (c.HasSharedFormula()) DropFormula(*this, c, row, col);
  c.flags |= kCellHasFormula;
  Formula& f = formulas[CellPos{row, col}];
  f.text = std::move(text);
  f.cached = cached;
}

void Sheet::SetFormulaResult(std::int32_t row, std::int32_t col, const Variant& value) {
  Cell& c = Slot(row, col);
  if (!c.Exists()) c = Cell::Blank(EffectiveStyle(row, col));
  Assign(c, value, book_->strings, book_->date1904);
  // A run has one cached flag for all its cells, so storing one cell's result marks the whole run
  // cached.
  if (c.HasSharedFormula()) {
    auto it = sharedFormulas.upper_bound({col, row});
    if (it != sharedFormulas.begin()) std::prev(it)->second.cached = true;
    return;
  }
  auto it = formulas.find(CellPos{row, col});
  if (it != formulas.end()) it->second.cached = true;
}

void Sheet::SetSharedFormula(std::int32_t col, std::int32_t row1, std::int32_t row2, std::string text, CellPos origin,
                             bool cached) {
  if (row2 < row1) return;
  auto& column = MutableColumn(col);
  // The column is grown to row2 here so the loop below can index every row of the run directly.
  if (static_cast<std::int32_t>(column.size()) < row2) column.resize(static_cast<std::size_t>(row2));
  // Runs that reach into the rows are cut back to what lies outside them.
  auto it = sharedFormulas.upper_bound({col, row1});
  // Stepping back takes in a run of this column that starts above row1 but may reach into the
  // rows.
  if (it != sharedFormulas.begin() && std::prev(it)->first.first == col) --it;
  while (it != sharedFormulas.end() && it->first.first == col && it->second.firstRow <= row2) {
    if (it->second.lastRow < row1) {
      ++it;
      continue;
    }
    SharedFormula run = std::move(it->second);
    it = sharedFormulas.erase(it);
    if (run.firstRow < row1) {
      SharedFormula above = run;
      above.lastRow = row1 - 1;
      sharedFormulas.emplace(std::make_pair(col, above.firstRow), std::move(above));
    }
    // Since runs never overlap, a run reaching past row2 is the last one that can touch the rows;
    // its tail is put back and the loop stops.
    if (run.lastRow > row2) {
      run.firstRow = row2 + 1;
      it = sharedFormulas.emplace(std::make_pair(col, run.firstRow), std::move(run)).first;
      break;
    }
  }
  for (std::int32_t r = row1; r <= row2; ++r) {
    Cell& c = column[static_cast<std::size_t>(r - 1)];
    if (c.HasFormula()) {
      // Any old run was already cut back above, so only plain formulas still have map entries to
      // erase.
      if (!c.HasSharedFormula()) formulas.erase(CellPos{r, col});
    }
    if (!c.Exists()) c = Cell::Blank(EffectiveStyle(r, col));
    else if (!cached) c = Cell::Blank(c.style);
    c.flags |= kCellHasFormula | kCellSharedFormula;
  }
  SharedFormula run;
  run.text = std::move(text);
  run.origin = origin;
  run.firstRow = row1;
  run.lastRow = row2;
  run.cached = cached;
  sharedFormulas.emplace(std::make_pair(col, row1), std::move(run));
}

const SharedFormula* Sheet::FindSharedFormula(std::int32_t row, std::int32_t col) const {
  // The flag is checked first, so a cell outside every run costs no map search.
  if (!At(row, col).HasSharedFormula()) return nullptr;
  auto it = sharedFormulas.upper_bound({col, row});
  if (it == sharedFormulas.begin()) return nullptr;
  --it;
  if (it->first.first != col || it->second.lastRow < row) return nullptr;
  return &it->second;
}

std::string Sheet::FormulaText(std::int32_t row, std::int32_t col) const {
  const Cell& c = At(row, col);
  if (!c.HasFormula()) return {};
  if (const SharedFormula* run = FindSharedFormula(row, col)) {
    // Example: origin (2,3) and cell (5,3) give Translate(text, 3, 0); without a formula service
    // the origin's text is returned unchanged.
    if (row == run->origin.row && col == run->origin.col) return run->text;
    FormulaService* service = book_->Formulas();
    return service ? service->Translate(run->text, row - run->origin.row, col - run->origin.col) : run->text;
  }
  const Formula* f = FindFormula(row, col);
  return f ? f->text : std::string();
}

bool Sheet::FormulaCached(std::int32_t row, std::int32_t col) const {
  if (const SharedFormula* run = FindSharedFormula(row, col)) return run->cached;
  const Formula* f = FindFormula(row, col);
  return f != nullptr && f->cached;
}

bool Sheet::ExpandSharedFormulas(const Area& area) {
  std::vector<std::pair<std::int32_t, SharedFormula>> runs;
  // Starting at (col1, 0) takes in every run of col1. Overlapping runs are moved out of the map
  // before any formula is written, and each is expanded over all its rows, including rows outside
  // the area.
  for (auto it = sharedFormulas.lower_bound({area.col1, 0}); it != sharedFormulas.end() && it->first.first <= area.col2;) {
    if (it->second.lastRow >= area.row1 && it->second.firstRow <= area.row2) {
      runs.emplace_back(it->first.first, std::move(it->second));
      it = sharedFormulas.erase(it);
    } else {
      ++it;
    }
  }
  FormulaService* service = book_->Formulas();
  for (auto& [col, run] : runs) {
    auto& column = MutableColumn(col);
    for (std::int32_t r = run.firstRow; r <= run.lastRow; ++r) {
      Cell& c = column[static_cast<std::size_t>(r - 1)];
      // The shared flag is swapped for a plain formula flag, matching the per-cell entry written
      // next.
      c.flags = static_cast<std::uint8_t>((c.flags & ~kCellSharedFormula) | kCellHasFormula);
      Formula& f = formulas[CellPos{r, col}];
      const bool home = r == run.origin.row && col == run.origin.col;
      f.text = home || !service ? run.text : service->Translate(run.text, r - run.origin.row, col - run.origin.col);
      f.cached = run.cached;
    }
  }
  return !runs.empty();
}

std::int64_t Sheet::SharedFormulaCells() const {
  std::int64_t n = 0;
  // Rows are inclusive, so a run of rows 4..6 counts 3 cells.
  for (const auto& [key, run] : sharedFormulas) n += run.lastRow - run.firstRow + 1;
  return n;
}

void Sheet::RemoveFormula(std::int32_t row, std::int32_t col) {
  if (col < 1 || col > ColumnSlots()) return;
  auto& v = columns_[col - 1];
  if (row < 1 || row > static_cast<std::int32_t>(v.size())) return;
  DropFormula(*this, v[row - 1], row, col);
}

const Formula* Sheet::FindFormula(std::int32_t row, std::int32_t col) const {
  if (!At(row, col).HasFormula()) return nullptr;
  auto it = formulas.find(CellPos{row, col});
  return it == formulas.end() ? nullptr : &it->second;
}

Variant Sheet::ValueOf(const Cell& c) const {
  switch (c.kind) {
    case CellKind::None:
    case CellKind::Blank: return Variant();
    case CellKind::Number:
      // A number reads as a Date only when its style is a date style; the 1904 offset undoes the
      // one subtracted in Assign.
      if (book_->styles.IsDateStyle(c.style)) {
        return Variant::Date(book_->date1904 ? c.number + kDate1904Offset : c.number);
      }
      return Variant(c.number);
    case CellKind::String: return Variant(book_->strings.Get(c.string));
    case CellKind::Boolean: return Variant(c.boolean);
    case CellKind::Error: return Variant::Error(c.error);
  }
  return Variant();
}

Variant Sheet::Value(std::int32_t row, std::int32_t col) const { return ValueOf(At(row, col)); }

std::string_view Sheet::TextOf(const Cell& cell) const {
  return cell.kind == CellKind::String ? book_->strings.Get(cell.string) : std::string_view();
}

StyleId Sheet::EffectiveStyle(std::int32_t row, std::int32_t col) const {
  const Cell& c = At(row, col);
  if (c.Exists()) return c.style;
  // blankRuns holds one run per row and applies only where no record exists.
  if (!blankRuns.empty()) {
    const auto run = blankRuns.find(row);
    if (run != blankRuns.end() && col >= run->second.first && col <= run->second.last) return run->second.style;
  }
  const RowInfo& r = Row(row);
  if (r.hasStyle) return r.style;
  const ColInfo& k = Col(col);
  if (k.hasStyle) return k.style;
  // Row format wins over column format, and 0 is the default style.
  return 0;
}

void Sheet::Trim() {
  for (auto& v : columns_) {
    std::size_t n = v.size();
    while (n > 0 && v[n - 1].kind == CellKind::None) --n;
    v.resize(n);
    // Only columns emptied completely give their memory back; partly trimmed columns keep their
    // capacity.
    if (n == 0) v.shrink_to_fit();
  }
  while (!columns_.empty() && columns_.back().empty()) columns_.pop_back();
  while (!rows_.empty() && rows_.back().IsDefault()) rows_.pop_back();
  while (!cols_.empty() && cols_.back().IsDefault()) cols_.pop_back();
}

Area Sheet::UsedArea() const {
  // Out-of-range sentinels: c2 still 0 after both scans means nothing used was found.
  std::int32_t r1 = kMaxRows + 1, r2 = 0, c1 = kMaxCols + 1, c2 = 0;
  for (std::int32_t c = 1; c <= ColumnSlots(); ++c) {
    const auto& v = columns_[c - 1];
    const auto n = static_cast<std::int32_t>(v.size());
    std::int32_t last = n;
    while (last > 0 && !v[last - 1].IsUsed()) --last;
    if (last == 0) continue;
    std::int32_t first = 1;
    while (first < last && !v[first - 1].IsUsed()) ++first;
    r1 = std::min(r1, first);
    r2 = std::max(r2, last);
    c1 = std::min(c1, c);
    c2 = c;
  }
  for (const auto& [row, run] : blankRuns) {
    // A blank run with style 0 formats nothing and does not widen the used area.
    if (run.style == 0) continue;
    r1 = std::min(r1, row);
    r2 = std::max(r2, row);
    c1 = std::min(c1, run.first);
    c2 = std::max(c2, run.last);
  }
  // An empty sheet reports A1, as the host does.
  if (c2 == 0) return Area::Cell(1, 1);
  return {r1, c1, r2, c2};
}

bool Sheet::HasUsedCells() const {
  for (const auto& [row, run] : blankRuns) {
    if (run.style != 0) return true;
  }
  for (const auto& v : columns_) {
    for (const Cell& c : v) {
      if (c.IsUsed()) return true;
    }
  }
  return false;
}

const RowInfo& Sheet::Row(std::int32_t row) const {
  if (row < 1 || row > RowSlots()) return kDefaultRow;
  return rows_[row - 1];
}

RowInfo& Sheet::MutableRow(std::int32_t row) {
  if (RowSlots() < row) rows_.resize(row);
  return rows_[row - 1];
}

const ColInfo& Sheet::Col(std::int32_t col) const {
  if (col < 1 || col > ColSlots()) return kDefaultCol;
  return cols_[col - 1];
}

ColInfo& Sheet::MutableCol(std::int32_t col) {
  if (ColSlots() < col) cols_.resize(col);
  return cols_[col - 1];
}

double Sheet::RowHeight(std::int32_t row) const {
  const RowInfo& r = Row(row);
  // A measured height other than 0 is used even without customHeight; a custom height of 0 is
  // returned as 0 rather than the default.
  return r.customHeight || r.height > 0.0 ? r.height : defaultRowHeight;
}

double Sheet::ColumnWidth(std::int32_t col) const {
  const ColInfo& c = Col(col);
  // A stored width counts only when customWidth is set; otherwise the sheet default applies.
  return c.customWidth ? c.width : defaultColWidth;
}

std::size_t Sheet::MemoryBytes() const {
  // Counts capacity rather than size, so reserved but unused slots are included; sparse maps and
  // the book's strings are not.
  std::size_t bytes = columns_.capacity() * sizeof(std::vector<Cell>);
  for (const auto& v : columns_) bytes += v.capacity() * sizeof(Cell);
  bytes += rows_.capacity() * sizeof(RowInfo) + cols_.capacity() * sizeof(ColInfo);
  return bytes;
}

}  // namespace tf::embedded
