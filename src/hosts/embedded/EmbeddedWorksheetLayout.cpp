// EmbeddedWorksheet: rows and columns, autofit, insert and delete, sort and filter.
#include "hosts/embedded/EmbeddedWorksheet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "addin/host/HostError.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellShifter.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/ColumnMover.h"
#include "hosts/embedded/ColumnFitter.h"
#include "hosts/embedded/FilterCriteria.h"
#include "hosts/embedded/FormulaService.h"
#include "hosts/embedded/RangeSorter.h"
#include "hosts/embedded/TextMetrics.h"

namespace tf::embedded {

using host::Area;
using host::HostError;
using host::StyleProperty;

// ---- Rows and columns ------------------------------------------------------------------------

namespace {
// A column width in characters as points: the host draws a character of the default font's
// digit 7 pixels wide plus a 5-pixel margin, at 96 pixels to the inch (0.75 points a pixel).
double WidthPoints(double chars) { return chars <= 0.0 ? 0.0 : std::floor(chars * 7.0 + 5.0 + 0.5) * 0.75; }
}  // namespace

// Gives the left edge, in points, of a column, which is the sum of the widths of every column
// before it. A col of kMaxCols + 1 is accepted and gives the right edge of the last column. For
// example, with col 5, two stored columns and a default width of 8.43 characters, each unstored
// column adds floor(8.43 * 7 + 5.5) * 0.75 = 48 points, so left = 2 * 48 plus the widths of the
// visible stored columns 1 and 2.
double EmbeddedWorksheet::ColumnLeft(std::int32_t col) const {
  const Sheet& s = Model();
  if (col < 1 || col > kMaxCols + 1) throw HostError("Not a column: " + std::to_string(col));
  // Columns past the stored attributes all have the default width.
  const std::int32_t stored = std::min(col - 1, s.ColSlots());
  double left = static_cast<double>(col - 1 - stored) * WidthPoints(s.defaultColWidth);
  // Only stored columns can be hidden, and a hidden one adds nothing. Stored widths are in
  // characters, so each is converted to points here.
  for (std::int32_t c = 1; c <= stored; ++c) left += s.IsColumnHidden(c) ? 0.0 : WidthPoints(s.ColumnWidth(c));
  return left;
}

// Works the same way as ColumnLeft, but row heights are already in points, so no conversion is
// needed. A row of kMaxRows + 1 gives the bottom edge of the last row.
double EmbeddedWorksheet::RowTop(std::int32_t row) const {
  const Sheet& s = Model();
  if (row < 1 || row > kMaxRows + 1) throw HostError("Not a row: " + std::to_string(row));
  const std::int32_t stored = std::min(row - 1, s.RowSlots());
  double top = static_cast<double>(row - 1 - stored) * s.defaultRowHeight;
  for (std::int32_t r = 1; r <= stored; ++r) top += s.IsRowHidden(r) ? 0.0 : s.RowHeight(r);
  return top;
}

// The width is in characters, not points, and reads as 0 while the column is hidden.
double EmbeddedWorksheet::ColumnWidth(std::int32_t col) const {
  const Sheet& s = Model();
  return s.IsColumnHidden(col) ? 0.0 : s.ColumnWidth(col);
}

void EmbeddedWorksheet::SetColumnWidth(std::int32_t col1, std::int32_t col2, double width) {
  Sheet& s = Model();
  // The check is written in negated form so that NaN, which fails every comparison, is also
  // rejected.
  if (!(width >= 0.0 && width <= 255.0)) throw HostError("Unable to set the ColumnWidth property: widths run from 0 to 255");
  for (std::int32_t c = col1; c <= col2; ++c) {
    ColInfo& ci = s.MutableCol(c);
    // A width of 0 only hides the column and keeps its stored width, so unhiding it later brings
    // back the old width.
    if (width == 0.0) {
      ci.hidden = true;
    } else {
      ci.width = width;
      ci.customWidth = true;
      ci.hidden = false;
    }
  }
  // Any change to the layout marks the book as unsaved.
  s.Parent().saved = false;
}

double EmbeddedWorksheet::RowHeight(std::int32_t row) const {
  const Sheet& s = Model();
  return s.IsRowHidden(row) ? 0.0 : s.RowHeight(row);
}

void EmbeddedWorksheet::SetRowHeight(std::int32_t row1, std::int32_t row2, double height) {
  Sheet& s = Model();
  // Heights are in points from 0 to 409, and NaN is rejected the same way as in SetColumnWidth.
  if (!(height >= 0.0 && height <= 409.0)) throw HostError("Unable to set the RowHeight property: heights run from 0 to 409 points");
  for (std::int32_t r = row1; r <= row2; ++r) {
    RowInfo& ri = s.MutableRow(r);
    // As with columns, a height of 0 hides the row and leaves its stored height in place.
    if (height == 0.0) {
      ri.hidden = true;
    } else {
      ri.height = height;
      ri.customHeight = true;
      ri.hidden = false;
    }
  }
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::RowHidden(std::int32_t row) const { return Model().IsRowHidden(row); }

// Hides or shows every row in the range; row1 > row2 does nothing.
void EmbeddedWorksheet::SetRowsHidden(std::int32_t row1, std::int32_t row2, bool hidden) {
  Sheet& s = Model();
  for (std::int32_t r = row1; r <= row2; ++r) {
    // Rows past the stored slots have no attributes and are already visible, so unhiding stops
    // there instead of creating empty slots for them.
    if (!hidden && r > s.RowSlots()) break;
    RowInfo& ri = s.MutableRow(r);
    ri.hidden = hidden;
    // Showing a row also clears the flag the filter set, so a row hidden by the filter becomes
    // visible too.
    if (!hidden) ri.filtered = false;
  }
  // Trim runs after the loop, because MutableRow may have added slots.
  s.Trim();
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::ColumnHidden(std::int32_t col) const { return Model().IsColumnHidden(col); }

void EmbeddedWorksheet::SetColumnsHidden(std::int32_t col1, std::int32_t col2, bool hidden) {
  Sheet& s = Model();
  for (std::int32_t c = col1; c <= col2; ++c) {
    // Same reasoning as for rows: stored slots are never created just to unhide a column.
    if (!hidden && c > s.ColSlots()) break;
    s.MutableCol(c).hidden = hidden;
  }
  s.Trim();
  s.Parent().saved = false;
}

// ---- AutoFit, insert and delete, sort, filter ------------------------------------------------

namespace {
// A linear scan over every merged area. Callers skip it when the sheet has no merges.
bool InMerge(const Sheet& s, std::int32_t r, std::int32_t c) {
  for (const Area& m : s.merged) {
    if (m.Contains(r, c)) return true;
  }
  return false;
}

// Returns the length of the longest stored column among col1..col2, limited to the stored columns.
// It returns 0 when none of them has cells.
std::int32_t StoredRows(const Sheet& s, std::int32_t col1, std::int32_t col2) {
  std::int32_t rows = 0;
  for (std::int32_t c = col1; c <= std::min(col2, s.ColumnSlots()); ++c) {
    rows = std::max(rows, static_cast<std::int32_t>(s.Column(c).size()));
  }
  return rows;
}
}  // namespace

// Fits each column in the area that has stored cells. Columns past ColumnSlots hold no cells and
// keep their width. Empty cells, cells in hidden rows and merged cells are not measured.
void EmbeddedWorksheet::AutoFitColumns(const Area& area) {
  Sheet& s = Model();
  ColumnFitter fitter(s);
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    const auto& column = s.Column(c);
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(column.size()));
    // The fitter is reset for each column, so each column's width comes only from its own cells.
    fitter.Begin();
    for (std::int32_t r = area.row1; r <= last; ++r) {
      const embedded::Cell& cell = column[r - 1];
      if (!cell.HasValue() || s.IsRowHidden(r)) continue;
      if (!s.merged.empty() && InMerge(s, r, c)) continue;  // the host leaves merged cells out
      fitter.Add(cell);
    }
    const double widest = fitter.Widest();
    // A negative result means no cell was added for this column.
    if (widest < 0.0) continue;  // nothing to measure: the width stays
    ColInfo& ci = s.MutableCol(c);
    ci.width = ColumnWidthFor(widest);
    ci.customWidth = true;
  }
  s.Parent().saved = false;
}

// Sets each row's height to its tallest cell, where a cell's height is its line count times the
// line height of its font. Rows past the last stored cell in the area's columns are left alone. A
// cell counts as one line unless it is a string with wrapText set.
void EmbeddedWorksheet::AutoFitRows(const Area& area) {
  Sheet& s = Model();
  const StylePool& pool = s.Parent().styles;
  const std::int32_t lastRow = std::min(area.row2, StoredRows(s, area.col1, area.col2));
  for (std::int32_t r = area.row1; r <= lastRow; ++r) {
    double tallest = 0.0;
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.Exists()) continue;
      const CellStyle& style = pool.Get(cell.style);
      double lines = 1.0;
      if (cell.kind == CellKind::String && style.alignment.wrapText) {
        const std::string_view text = s.TextOf(cell);
        lines = 0.0;
        // The usable width is the column width minus a margin of 0.71, and never less than 1.
        const double room = std::max(1.0, s.ColumnWidth(c) - 0.71);
        std::size_t start = 0;
        // The text is split at each '\n'. Each segment takes ceil(width / room) lines, with at
        // least one. For example, a segment of width 25 in a column of 8.43 gives room 7.72 and
        // ceil(3.24) = 4 lines. The condition uses <= so that a trailing newline, or an empty
        // text, still counts as one line.
        while (start <= text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string_view::npos) end = text.size();
          lines += std::max(1.0, std::ceil(TextWidth(text.substr(start, end - start), style.font) / room));
          start = end + 1;
        }
      }
      tallest = std::max(tallest, lines * LineHeight(style.font));
    }
    RowInfo& ri = s.MutableRow(r);
    // A row with no existing cell, or one whose height equals the default, drops its custom
    // height. Any other height is capped at 409 points.
    if (tallest <= 0.0 || tallest == s.defaultRowHeight) {
      ri.customHeight = false;
      ri.height = 0.0;
    } else {
      ri.height = std::min(409.0, tallest);
      ri.customHeight = true;
    }
  }
  s.Trim();
  s.Parent().saved = false;
}

// Entire rows always shift down and entire columns always shift right. With Auto, a block with no
// more rows than columns shifts down: a 2x5 or 3x3 block moves down, while a 5x2 block moves
// right. Any other shift value throws an error.
void EmbeddedWorksheet::Insert(const Area& area, host::Shift shift) {
  Sheet& s = Model();
  bool down;
  Area a = area;
  if (area.IsEntireRows()) {
    down = true;
  } else if (area.IsEntireColumns()) {
    down = false;
  } else if (shift == host::Shift::Auto) {
    down = area.RowCount() <= area.ColCount();
  } else if (shift == host::Shift::Down || shift == host::Shift::ToRight) {
    down = shift == host::Shift::Down;
  } else {
    throw HostError("Insert method of Range class failed: cells shift down or to the right when inserted");
  }
  // The protection check comes before CheckInsert. Nothing on the sheet changes until both checks
  // pass.
  if (s.protection.contents) throw HostError("Insert method of Range class failed: the sheet " + s.Name() + " is protected");
  const std::string problem = CheckInsert(s, a, down);
  if (!problem.empty()) throw HostError("Insert method of Range class failed: " + problem);
  InsertCells(s, a, down);
  s.Parent().saved = false;
  // The formula service, when the book has one, is told only after the cells have moved, and with
  // the same area and direction.
  if (FormulaService* service = s.Parent().Formulas()) {
    service->CellsShifted(ShiftEvent{s.Id(), a, down ? ShiftEvent::Kind::InsertDown : ShiftEvent::Kind::InsertRight});
  }
}

void EmbeddedWorksheet::Delete(const Area& area, host::Shift shift) {
  Sheet& s = Model();
  if (s.protection.contents) throw HostError("Delete method of Range class failed: the sheet " + s.Name() + " is protected");
  FormulaService* service = s.Parent().Formulas();
  // When the sheet has a filter with criteria, deleting entire rows is handled separately.
  if (area.IsEntireRows() && s.autoFilter && FilterMode()) {
    // Rows hidden by the filter inside the filter's range survive the deletion, as the host
    // deletes only the rows a filter shows.
    const Area& f = s.autoFilter->range;
    std::vector<std::int32_t> rows;
    bool skipped = false;
    // Rows past every stored cell, every row slot and the filter's last row are empty, so they are
    // not listed. This keeps an area such as every row of the sheet from producing a huge list.
    const std::int32_t last = std::min(area.row2, std::max(StoredRows(s, 1, kMaxCols), std::max(s.RowSlots(), f.row2)));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      // The header row f.row1 is never skipped, and neither is a filtered row outside the filter's
      // range.
      if (r > f.row1 && r <= f.row2 && s.Row(r).filtered) {
        skipped = true;
        continue;
      }
      rows.push_back(r);
    }
    // If no row was skipped, control falls through to the ordinary deletion of the whole area. If
    // every row was filtered, nothing changes.
    if (skipped) {
      if (rows.empty()) return;
      DeleteRowSet(s, rows);
      s.Parent().saved = false;
      if (service) {
        // Runs of deleted rows, from the bottom up, so each event holds on its own.
        for (std::size_t end = rows.size(); end > 0;) {
          std::size_t begin = end - 1;
          while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
          service->CellsShifted(ShiftEvent{s.Id(), Area::Rows(rows[begin], rows[end - 1]), ShiftEvent::Kind::DeleteUp});
          end = begin;
        }
      }
      return;
    }
  }
  bool up;
  if (area.IsEntireRows()) {
    up = true;
  } else if (area.IsEntireColumns()) {
    up = false;
  } else if (shift == host::Shift::Auto) {
    // Auto chooses the direction with the same rule as Insert: up when there are no more rows than
    // columns.
    up = area.RowCount() <= area.ColCount();
  } else if (shift == host::Shift::Up || shift == host::Shift::ToLeft) {
    up = shift == host::Shift::Up;
  } else {
    throw HostError("Delete method of Range class failed: cells shift up or to the left when deleted");
  }
  const std::string problem = CheckDelete(s, area, up);
  if (!problem.empty()) throw HostError("Delete method of Range class failed: " + problem);
  DeleteCells(s, area, up);
  s.Parent().saved = false;
  if (service) service->CellsShifted(ShiftEvent{s.Id(), area, up ? ShiftEvent::Kind::DeleteUp : ShiftEvent::Kind::DeleteLeft});
}

// Moves columns first..last so that they come just before column `before`. For example, with first
// 5, last 6 and before 2, n is 2: room opens at 2-3, the source is pushed to 7-8, it is carried
// into 2-3, and 7-8 are deleted. With before 10, room opens at 10-11, 5-6 are carried into it and
// then deleted, so the columns end up at 8-9.
void EmbeddedWorksheet::MoveColumns(std::int32_t first, std::int32_t last, std::int32_t before) {
  Sheet& s = Model();
  if (s.protection.contents) throw HostError("Cut method of Range class failed: the sheet " + s.Name() + " is protected");
  const std::string problem = CheckMoveColumns(s, first, last, before);
  if (!problem.empty()) throw HostError("Cut method of Range class failed: " + problem);
  // A `before` inside first..last+1 would leave the columns where they are.
  if (before >= first && before <= last + 1) return;  // already there
  const std::int32_t n = last - first + 1;
  FormulaService* service = s.Parent().Formulas();
  // The blocks around the moved columns are recorded before any step changes the sheet, and they
  // are restored after the three steps.
  const HeldBlocks held = BlocksAround(s, first, last, before);
  // Insert room, carry the columns into it, delete where they were: every part of the sheet
  // follows the host's rules for each step.
  const Area room = Area::Columns(before, before + n - 1);
  InsertCells(s, room, false);
  // Inserting room at or left of `first` pushes the source columns n places right.
  const std::int32_t from = before <= first ? first + n : first;
  CarryColumns(s, from, before, n);
  DeleteCells(s, Area::Columns(from, from + n - 1), false);
  RestoreBlocks(s, held, first, last, before);
  MoveObjectRanges(s, first, last, before);
  // The formulas learn of the move once, with their texts already where the cells went.
  if (service) service->ColumnsMoved(s.Id(), first, last, before);
  s.Parent().saved = false;
}

// Sorting needs editable cells and a spec that CheckSort accepts. Changed then receives the area
// that SortBlock reports, not the input area.
void EmbeddedWorksheet::Sort(const Area& area, const host::SortSpec& spec) {
  Sheet& s = Model();
  RequireEditable(area, "sort the cells");
  const std::string problem = CheckSort(s, area, spec);
  if (!problem.empty()) throw HostError("Sort method of Range class failed: " + problem);
  // Sorted rows move one by one, so shared runs in the block become one formula per cell.
  s.ExpandSharedFormulas(area);
  const SortResult result = SortBlock(s, area, spec);
  FormulaService* service = s.Parent().Formulas();
  if (service) {
    for (const SortResult::Moved& m : result.movedFormulas) {
      // A moved formula's text is translated by its row and column offset at its new cell. A
      // formula whose cell is no longer in the map is skipped.
      auto it = s.formulas.find(m.now);
      if (it != s.formulas.end()) it->second.text = service->Translate(it->second.text, m.rowOffset, m.colOffset);
    }
  }
  Changed(result.data);
}

// Recomputes the filtered flag of every data row of the filter. A row is shown only if it passes
// the test of every column that has criteria. Within one column, the second criterion is joined to
// the first with Or or And, according to that column's op.
void EmbeddedWorksheet::ApplyFilter(Sheet& s) {
  if (!s.autoFilter) return;
  const embedded::AutoFilter& f = *s.autoFilter;
  std::vector<std::pair<std::int32_t, std::pair<FilterCriterion, FilterCriterion>>> tests;
  std::vector<std::int32_t> ops;
  for (const FilterColumn& fc : f.columns) {
    FilterCriterion a(fc.criteria1), b(fc.criteria2);
    if (a.IsEmpty() && b.IsEmpty()) continue;
    // A field is a 1-based offset into the range, so field 1 is the range's first column.
    tests.push_back({f.range.col1 + fc.field - 1, {a, b}});
    ops.push_back(fc.op);
  }
  const StylePool& pool = s.Parent().styles;
  const std::int32_t last = std::min(f.range.row2, std::max(StoredRows(s, f.range.col1, f.range.col2), s.RowSlots()));
  // The data starts one row below f.range.row1, which is the header row and is never filtered.
  for (std::int32_t r = f.range.row1 + 1; r <= last; ++r) {
    bool show = true;
    for (std::size_t i = 0; i < tests.size() && show; ++i) {
      const std::int32_t c = tests[i].first;
      const embedded::Cell& cell = s.At(r, c);
      const Variant value = s.ValueOf(cell);
      // Strings are matched by their text, and other values by the text their number format
      // displays, together with the value itself.
      const std::string shown = cell.kind == CellKind::String ? value.Text()
                                                              : DisplayText(value, pool.NumberFormatOf(s.EffectiveStyle(r, c)));
      const auto& [a, b] = tests[i].second;
      const bool ma = a.Matches(value, shown);
      if (b.IsEmpty()) show = ma;
      else show = ops[i] == static_cast<std::int32_t>(host::FilterOperator::Or) ? (ma || b.Matches(value, shown))
                                                                               : (ma && b.Matches(value, shown));
    }
    // A shown row past the stored slots needs no slot, so none is created for it. A hidden row
    // gets a slot that holds the flag.
    if (show && r > s.RowSlots()) continue;
    s.MutableRow(r).filtered = !show;
  }
  // Rows outside the range are never hidden by the filter.
  for (std::int32_t r = 1; r <= s.RowSlots(); ++r) {
    if (r <= f.range.row1 || r > f.range.row2) s.MutableRow(r).filtered = false;
  }
  s.Trim();
}

// The field must lie within the range. A different range drops the old filter, with all its row
// flags, before the new one starts.
void EmbeddedWorksheet::AutoFilter(const Area& area, std::int32_t field, const std::string& criteria1,
                                   host::FilterOperator op, const std::string& criteria2) {
  Sheet& s = Model();
  if (s.protection.contents) throw HostError("AutoFilter method of Range class failed: the sheet " + s.Name() + " is protected");
  if (field < 1 || field > area.ColCount()) {
    throw HostError("AutoFilter method of Range class failed: field " + std::to_string(field) + " is outside the range");
  }
  if (s.autoFilter && s.autoFilter->range != area) {
    for (auto& r : s.RowInfos()) r.filtered = false;
    s.autoFilter.reset();
  }
  if (!s.autoFilter) s.autoFilter = embedded::AutoFilter{area, {}};
  auto& cols = s.autoFilter->columns;
  // Each field keeps at most one entry. Empty criteria just remove the field's entry, and the
  // whole filter is then applied again.
  std::erase_if(cols, [&](const FilterColumn& c) { return c.field == field; });
  if (!criteria1.empty() || !criteria2.empty()) {
    cols.push_back(FilterColumn{field, criteria1, criteria2, static_cast<std::int32_t>(op)});
  }
  ApplyFilter(s);
  s.Parent().saved = false;
}

bool EmbeddedWorksheet::AutoFilterMode() const { return Model().autoFilter.has_value(); }

std::optional<Area> EmbeddedWorksheet::AutoFilterArea() const {
  const Sheet& s = Model();
  if (!s.autoFilter) return std::nullopt;
  return s.autoFilter->range;
}

// No error is raised when there is no filter. Rows hidden through SetRowsHidden stay hidden, since
// only the filter's flag is cleared.
void EmbeddedWorksheet::RemoveAutoFilter() {
  Sheet& s = Model();
  for (auto& r : s.RowInfos()) r.filtered = false;
  s.autoFilter.reset();
  s.Trim();
  s.Parent().saved = false;
}

// A filter whose columns all lack criteria does not count as filtering.
bool EmbeddedWorksheet::FilterMode() const {
  const Sheet& s = Model();
  if (!s.autoFilter) return false;
  for (const FilterColumn& c : s.autoFilter->columns) {
    if (!c.criteria1.empty() || !c.criteria2.empty()) return true;
  }
  return false;
}

// Keeps the filter's range and drops all of its criteria. Only rows the filter hid become visible.
void EmbeddedWorksheet::ShowAllData() {
  Sheet& s = Model();
  if (!s.autoFilter) throw HostError("ShowAllData method of Worksheet class failed: the sheet has no filter");
  s.autoFilter->columns.clear();
  for (auto& r : s.RowInfos()) r.filtered = false;
  s.Trim();
  s.Parent().saved = false;
}

}  // namespace tf::embedded
