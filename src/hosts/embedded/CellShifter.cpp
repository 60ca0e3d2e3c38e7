/*
 * Shifts a sheet's cells on insert and delete. Each operation edits the column cell vectors and
 * the row/column attribute vectors directly. It then carries the formula and comment maps along
 * through one position function, and every area-bearing list through one area function. Horizontal
 * area shifts reuse the vertical rules on transposed coordinates. InsertCells, DeleteCells and
 * DeleteRowSet first expand all shared formulas and end with Trim. CheckInsert and CheckDelete
 * only read the sheet and return a refusal message, empty when the operation can go ahead.
 */
#include "hosts/embedded/CellShifter.h"

#include <algorithm>
#include <map>

namespace tf::embedded {

namespace {

// Swaps row and column coordinates so a left/right shift can be computed as an up/down one and
// swapped back; applying it twice gives the original area.
Area Transpose(const Area& a) { return {a.col1, a.row1, a.col2, a.row2}; }

// Vertical versions; the horizontal ones run them on transposed coordinates.
std::optional<Area> AfterInsertDown(const Area& a, const Area& band) {
  // Rows of the band's columns at or below band.row1 move down by the band's height, while an area
  // starting above the band and reaching into it grows instead. E.g. band rows 4..5 (n=2) and area
  // rows 3..5 give rows 3..7. Both ends are clamped to kMaxRows, and nullopt is never returned.
  const std::int32_t n = band.RowCount();
  if (a.col1 < band.col1 || a.col2 > band.col2) return a;  // outside or straddling: unchanged
  if (a.row2 < band.row1) return a;
  Area r = a;
  if (a.row1 >= band.row1) r.row1 = std::min(a.row1 + n, kMaxRows);
  r.row2 = std::min(a.row2 + n, kMaxRows);
  return r;
}

// Closes the gap the band leaves in an area within the band's columns; areas above the band are
// unchanged and areas below it move up by the band's height.
std::optional<Area> AfterDeleteUp(const Area& a, const Area& band) {
  const std::int32_t n = band.RowCount();
  if (a.col1 < band.col1 || a.col2 > band.col2) return a;
  if (a.row2 < band.row1) return a;
  if (a.row1 > band.row2) return Area{a.row1 - n, a.col1, a.row2 - n, a.col2};
  // before counts the area's rows above the band, after its rows below it. E.g. area 3..8, band
  // 5..6: before=2, after=2, first=3, giving 3..6. Area 5..9, band 3..6: before=0, after=3,
  // first=3, giving 3..5.
  const std::int32_t before = std::max(0, std::min(a.row2, band.row1 - 1) - a.row1 + 1);
  const std::int32_t after = std::max(0, a.row2 - std::max(a.row1, band.row2 + 1) + 1);
  // An area lying wholly inside the deleted band disappears.
  if (before + after == 0) return std::nullopt;
  const std::int32_t first = std::min(a.row1, band.row1);
  return Area{first, a.col1, first + before + after - 1, a.col2};
}

// Builds a new map rather than re-keying in place, so a moved key cannot collide with an entry not
// yet visited; entries whose new position is nullopt are dropped.
template <class T, class F>
void RemapMap(std::map<CellPos, T>& m, F&& newPos) {
  std::map<CellPos, T> out;
  for (auto& [pos, value] : m) {
    std::optional<CellPos> p = newPos(pos);
    if (p) out.emplace(*p, std::move(value));
  }
  m.swap(out);
}

// A null result from `adjust` removes the hyperlink, merge, filter or table. A merge left with
// fewer than 2 cells is unmerged. A conditional format goes only when none of its areas survives.
template <class F>
void RemapAreas(Sheet& s, F&& adjust) {
  for (auto it = s.hyperlinks.begin(); it != s.hyperlinks.end();) {
    auto a = adjust(it->area);
    if (!a) {
      it = s.hyperlinks.erase(it);
    } else {
      it->area = *a;
      ++it;
    }
  }
  for (auto it = s.merged.begin(); it != s.merged.end();) {
    auto a = adjust(*it);
    if (!a || a->CellCount() < 2) {
      it = s.merged.erase(it);
    } else {
      *it = *a;
      ++it;
    }
  }
  for (auto it = s.conditionalFormats.begin(); it != s.conditionalFormats.end();) {
    std::vector<Area> kept;
    for (const Area& x : it->areas) {
      if (auto a = adjust(x)) kept.push_back(*a);
    }
    if (kept.empty()) {
      it = s.conditionalFormats.erase(it);
    } else {
      it->areas = std::move(kept);
      ++it;
    }
  }
  if (s.autoFilter) {
    auto a = adjust(s.autoFilter->range);
    if (!a) s.autoFilter.reset();
    else s.autoFilter->range = *a;
  }
  for (auto it = s.tables.begin(); it != s.tables.end();) {
    auto a = adjust(it->range);
    if (!a) {
      it = s.tables.erase(it);
    } else {
      it->range = *a;
      ++it;
    }
  }
  // Blank runs are keyed by row and hold a column span, so each is adjusted as a one-row area. A
  // run that would span several rows is dropped, and a run landing on a row already taken replaces
  // it.
  if (!s.blankRuns.empty()) {
    std::map<std::int32_t, BlankRun> runs;
    for (const auto& [row, run] : s.blankRuns) {
      auto a = adjust(Area{row, run.first, row, run.last});
      if (a && a->row1 == a->row2) runs[a->row1] = BlankRun{a->col1, a->col2, run.style};
    }
    s.blankRuns.swap(runs);
  }
}

// Whether a merged block would be cut by moving the band's cells.
bool CutsMerge(const Sheet& s, const Area& band, bool vertical) {
  // In vertical terms (transposed for horizontal bands), a merge is cut when its columns partly
  // overlap the band's and it reaches the band's first row. E.g. band columns 2..3 from row 5 down
  // and a merge at rows 4..6, columns 2..4 give true.
  for (const Area& m : s.merged) {
    const Area mm = vertical ? m : Transpose(m);
    const Area bb = vertical ? band : Transpose(band);
    const bool colsOverlap = mm.col1 <= bb.col2 && mm.col2 >= bb.col1;
    const bool colsInside = mm.col1 >= bb.col1 && mm.col2 <= bb.col2;
    if (colsOverlap && !colsInside && mm.row2 >= bb.row1) return true;
  }
  return false;
}

// Rows are 1-based, so row r is v[r - 1]; when firstRow is past the stored cells the loop does not
// run and the result is false.
bool ColumnHasValuesFrom(const std::vector<Cell>& v, std::int32_t firstRow) {
  for (std::int32_t r = firstRow; r <= static_cast<std::int32_t>(v.size()); ++r) {
    if (v[r - 1].IsUsed()) return true;
  }
  return false;
}

// Breaks before `first` stay. On insert, later breaks move on by n and are dropped past kMaxRows.
// On delete, breaks in first..last go and later ones move back by n, e.g. deleting 3..4 turns
// {2,3,6} into {2,4}.
void ShiftBreaks(std::vector<std::int32_t>& breaks, std::int32_t first, std::int32_t last, bool insert) {
  const std::int32_t n = last - first + 1;
  std::vector<std::int32_t> out;
  for (std::int32_t b : breaks) {
    if (b < first) out.push_back(b);
    else if (insert) {
      if (b + n <= kMaxRows) out.push_back(b + n);
    } else if (b > last) {
      out.push_back(b - n);
    }
  }
  breaks.swap(out);
}

}  // namespace

// After transposing back, the columns are clamped to kMaxCols, since the vertical helper clamped
// them against kMaxRows.
std::optional<Area> AreaAfterInsert(const Area& a, const Area& inserted, bool down) {
  if (down) return AfterInsertDown(a, inserted);
  auto r = AfterInsertDown(Transpose(a), Transpose(inserted));
  if (!r) return std::nullopt;
  Area t = Transpose(*r);
  t.col2 = std::min(t.col2, kMaxCols);
  t.col1 = std::min(t.col1, kMaxCols);
  return t;
}

// Deletion only pulls areas toward the sheet's start, so nothing needs clamping after transposing
// back.
std::optional<Area> AreaAfterDelete(const Area& a, const Area& deleted, bool up) {
  if (up) return AfterDeleteUp(a, deleted);
  auto r = AfterDeleteUp(Transpose(a), Transpose(deleted));
  if (!r) return std::nullopt;
  return Transpose(*r);
}

std::string CheckInsert(const Sheet& s, const Area& area, bool down) {
  // The band is everything that moves: the area's columns from row1 to the last row (down), or its
  // rows from col1 to the last column (right).
  if (CutsMerge(s, down ? Area{area.row1, area.col1, kMaxRows, area.col2} : Area{area.row1, area.col1, area.row2, kMaxCols},
                down)) {
    return "This operation would move only part of a merged cell";
  }
  if (down) {
    // Inserting k rows pushes the last k rows of each affected column off the sheet, so any used
    // cell from row kMaxRows - k + 1 on refuses the insert. Columns past ColumnSlots hold no cells
    // and are skipped.
    const std::int32_t limit = kMaxRows - area.RowCount() + 1;
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
      if (ColumnHasValuesFrom(s.Column(c), limit)) {
        return "Cells that are not empty would be pushed off the end of the sheet";
      }
    }
  } else {
    // Likewise for a right shift: a used cell of the area's rows in the last ColCount columns
    // would be pushed off.
    const std::int32_t limit = kMaxCols - area.ColCount() + 1;
    for (std::int32_t c = limit; c <= s.ColumnSlots(); ++c) {
      const auto& v = s.Column(c);
      for (std::int32_t r = area.row1; r <= std::min(area.row2, static_cast<std::int32_t>(v.size())); ++r) {
        if (v[r - 1].IsUsed()) return "Cells that are not empty would be pushed off the end of the sheet";
      }
    }
  }
  return std::string();
}

std::string CheckDelete(const Sheet& s, const Area& area, bool up) {
  // Deleting part of a merged block, or moving part of one, is refused as the host does;
  // entire rows and columns go through merged blocks, which shrink.
  if (area.IsEntireRows() || area.IsEntireColumns()) return std::string();
  // A merge overlapping the deleted area without lying wholly inside it would lose only some of
  // its cells.
  for (const Area& m : s.merged) {
    if (m.Intersects(area) && !area.Contains(m)) return "This operation would change only part of a merged cell";
  }
  if (CutsMerge(s, up ? Area{area.row1, area.col1, kMaxRows, area.col2} : Area{area.row1, area.col1, area.row2, kMaxCols},
                up)) {
    return "This operation would move only part of a merged cell";
  }
  return std::string();
}

void InsertCells(Sheet& s, const Area& area, bool down) {
  // Shared runs are cut by shifts; each cell's formula moves and is rewritten on its own.
  s.ExpandSharedFormulas(Area{1, 1, kMaxRows, kMaxCols});
  const std::int32_t n = down ? area.RowCount() : area.ColCount();
  if (down) {
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
      auto& v = s.MutableColumn(c);
      const std::int32_t above = area.row1 - 1;
      // New cells copy the style of the cell just above row1, or stay unstyled when row1 is 1 or
      // that cell is not stored.
      const StyleId style = above >= 1 && above <= static_cast<std::int32_t>(v.size()) ? v[above - 1].style : 0;
      // A column ending above row1 has nothing to shift. It only grows when it ends exactly on the
      // row above and that cell has a style, so the format runs on into the new rows.
      if (static_cast<std::int32_t>(v.size()) < area.row1) {
        if (style != 0 && static_cast<std::int32_t>(v.size()) == above) v.resize(above + n, Cell::Blank(style));
        continue;
      }
      v.insert(v.begin() + (area.row1 - 1), static_cast<std::size_t>(n), style != 0 ? Cell::Blank(style) : Cell());
      // Cells pushed past kMaxRows are cut off; CheckInsert refuses when any of them is used.
      if (static_cast<std::int32_t>(v.size()) > kMaxRows) v.resize(kMaxRows);
    }
    if (area.IsEntireRows()) {
      auto& rows = s.RowInfos();
      // Only hasStyle and style are taken from the row above; every other RowInfo field of the new
      // rows stays default.
      RowInfo copy;
      if (area.row1 > 1) {
        copy.hasStyle = s.Row(area.row1 - 1).hasStyle;
        copy.style = s.Row(area.row1 - 1).style;
      }
      // When the stored infos end before row1 and the copy is default, nothing is added. Otherwise
      // the vector is padded with defaults to row1 - 1 before the copies go in.
      if (static_cast<std::int32_t>(rows.size()) >= area.row1) {
        rows.insert(rows.begin() + (area.row1 - 1), static_cast<std::size_t>(n), copy);
      } else if (!copy.IsDefault()) {
        rows.resize(area.row1 - 1);
        rows.insert(rows.end(), static_cast<std::size_t>(n), copy);
      }
      if (static_cast<std::int32_t>(rows.size()) > kMaxRows) rows.resize(kMaxRows);
      ShiftBreaks(s.page.rowBreaks, area.row1, area.row2, true);
    }
  } else if (area.IsEntireColumns()) {
    auto& cols = s.Columns();
    // Cell vectors are inserted only when a column at or after col1 is stored; otherwise nothing
    // lies to the right to shift.
    if (static_cast<std::int32_t>(cols.size()) >= area.col1) {
      std::vector<Cell> fill;
      if (area.col1 > 1) {
        // New columns take the formats of the column to their left.
        for (const Cell& c : cols[area.col1 - 2]) fill.push_back(c.style != 0 ? Cell::Blank(c.style) : Cell());
        while (!fill.empty() && fill.back().kind == CellKind::None) fill.pop_back();
      }
      cols.insert(cols.begin() + (area.col1 - 1), static_cast<std::size_t>(n), fill);
      if (static_cast<std::int32_t>(cols.size()) > kMaxCols) cols.resize(kMaxCols);
    }
    auto& infos = s.ColInfos();
    ColInfo copy;
    if (area.col1 > 1) {
      // New columns copy the whole ColInfo of the column to their left, but are never hidden.
      copy = s.Col(area.col1 - 1);
      copy.hidden = false;
    }
    if (static_cast<std::int32_t>(infos.size()) >= area.col1) {
      infos.insert(infos.begin() + (area.col1 - 1), static_cast<std::size_t>(n), copy);
    } else if (!copy.IsDefault()) {
      infos.resize(area.col1 - 1);
      infos.insert(infos.end(), static_cast<std::size_t>(n), copy);
    }
    if (static_cast<std::int32_t>(infos.size()) > kMaxCols) infos.resize(kMaxCols);
    ShiftBreaks(s.page.colBreaks, area.col1, area.col2, true);
  } else {
    // Part of some rows moves right: walk the columns from the right so nothing is overwritten.
    for (std::int32_t c = std::min(s.ColumnSlots(), kMaxCols - n); c >= area.col1; --c) {
      const auto& src = s.Column(c);
      const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(src.size()));
      for (std::int32_t r = area.row1; r <= last; ++r) {
        const Cell cell = s.Column(c)[r - 1];
        // Pairs of empty cells are skipped so no slots are created. An empty source over a
        // non-empty destination is still written, which clears it.
        if (cell.kind == CellKind::None && s.At(r, c + n).kind == CellKind::None) continue;
        s.Slot(r, c + n) = cell;
        s.MutableColumn(c)[r - 1] = Cell();
      }
    }
    // The vacated cells take the style of the cell left of col1 in the same row; rows where that
    // cell is unstyled stay empty.
    if (area.col1 > 1) {
      for (std::int32_t r = area.row1; r <= area.row2; ++r) {
        const StyleId style = s.At(r, area.col1 - 1).style;
        if (style == 0) continue;
        for (std::int32_t c = area.col1; c <= area.col2; ++c) s.Slot(r, c) = Cell::Blank(style);
      }
    }
  }

  // Keys in the band's columns (down) or rows (right) at or past the insert point shift by n;
  // those pushed past the sheet's edge are dropped.
  const auto move = [&](const CellPos& p) -> std::optional<CellPos> {
    if (down) {
      if (p.col < area.col1 || p.col > area.col2 || p.row < area.row1) return p;
      if (p.row + n > kMaxRows) return std::nullopt;
      return CellPos{p.row + n, p.col};
    }
    if (p.row < area.row1 || p.row > area.row2 || p.col < area.col1) return p;
    if (p.col + n > kMaxCols) return std::nullopt;
    return CellPos{p.row, p.col + n};
  };
  RemapMap(s.formulas, move);
  RemapMap(s.comments, move);
  RemapAreas(s, [&](const Area& a) { return AreaAfterInsert(a, area, down); });
  s.Trim();
}

void DeleteCells(Sheet& s, const Area& area, bool up) {
  s.ExpandSharedFormulas(Area{1, 1, kMaxRows, kMaxCols});
  const std::int32_t n = up ? area.RowCount() : area.ColCount();
  if (up) {
    // Erasing from the vector pulls the cells below up by the area's height; the erase stops at
    // the column's stored end.
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
      auto& v = s.MutableColumn(c);
      if (static_cast<std::int32_t>(v.size()) < area.row1) continue;
      const auto last = std::min<std::int32_t>(area.row2, static_cast<std::int32_t>(v.size()));
      v.erase(v.begin() + (area.row1 - 1), v.begin() + last);
    }
    if (area.IsEntireRows()) {
      auto& rows = s.RowInfos();
      if (static_cast<std::int32_t>(rows.size()) >= area.row1) {
        const auto last = std::min<std::int32_t>(area.row2, static_cast<std::int32_t>(rows.size()));
        rows.erase(rows.begin() + (area.row1 - 1), rows.begin() + last);
      }
      ShiftBreaks(s.page.rowBreaks, area.row1, area.row2, false);
    }
  } else if (area.IsEntireColumns()) {
    auto& cols = s.Columns();
    if (static_cast<std::int32_t>(cols.size()) >= area.col1) {
      const auto last = std::min<std::int32_t>(area.col2, static_cast<std::int32_t>(cols.size()));
      cols.erase(cols.begin() + (area.col1 - 1), cols.begin() + last);
    }
    auto& infos = s.ColInfos();
    if (static_cast<std::int32_t>(infos.size()) >= area.col1) {
      const auto last = std::min<std::int32_t>(area.col2, static_cast<std::int32_t>(infos.size()));
      infos.erase(infos.begin() + (area.col1 - 1), infos.begin() + last);
    }
    ShiftBreaks(s.page.colBreaks, area.col1, area.col2, false);
  } else {
    // The area's cells are cleared first, then cells right of it move left by n. Walking left to
    // right means each destination is already cleared or vacated.
    for (std::int32_t c = area.col1; c <= std::min(s.ColumnSlots(), area.col2); ++c) {
      auto& v = s.MutableColumn(c);
      for (std::int32_t r = area.row1; r <= std::min(area.row2, static_cast<std::int32_t>(v.size())); ++r) v[r - 1] = Cell();
    }
    for (std::int32_t c = area.col2 + 1; c <= s.ColumnSlots(); ++c) {
      const std::int32_t size = static_cast<std::int32_t>(s.Column(c).size());
      for (std::int32_t r = area.row1; r <= std::min(area.row2, size); ++r) {
        const Cell cell = s.Column(c)[r - 1];
        if (cell.kind == CellKind::None && s.At(r, c - n).kind == CellKind::None) continue;
        s.Slot(r, c - n) = cell;
        s.MutableColumn(c)[r - 1] = Cell();
      }
    }
  }

  // Keys inside the deleted area are dropped; keys past it within the band shift back by n.
  const auto move = [&](const CellPos& p) -> std::optional<CellPos> {
    if (area.Contains(p.row, p.col)) return std::nullopt;
    if (up) {
      if (p.col < area.col1 || p.col > area.col2 || p.row < area.row1) return p;
      return CellPos{p.row - n, p.col};
    }
    if (p.row < area.row1 || p.row > area.row2 || p.col < area.col1) return p;
    return CellPos{p.row, p.col - n};
  };
  RemapMap(s.formulas, move);
  RemapMap(s.comments, move);
  RemapAreas(s, [&](const Area& a) { return AreaAfterDelete(a, area, up); });
  s.Trim();
}

void DeleteRowSet(Sheet& s, const std::vector<std::int32_t>& rows) {
  if (rows.empty()) return;
  s.ExpandSharedFormulas(Area{1, 1, kMaxRows, kMaxCols});
  // Rows deleted before a row, by binary search in the sorted list.
  const auto before = [&](std::int32_t r) {
    // E.g. rows {2,4}: before(3) = 1, before(6) = 2.
    return static_cast<std::int32_t>(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin());
  };
  const auto deleted = [&](std::int32_t r) { return std::binary_search(rows.begin(), rows.end(), r); };

  // One pass with k advancing through the sorted deleted rows copies each kept element down over
  // the gaps; index i is row i + 1.
  const auto compact = [&](auto& v) {
    std::size_t out = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      while (k < rows.size() && rows[k] < row) ++k;
      if (k < rows.size() && rows[k] == row) continue;
      if (out != i) v[out] = v[i];
      ++out;
    }
    v.resize(out);
  };
  // Every column's cells and the row infos are compacted the same way, so rows stay aligned across
  // them.
  for (auto& col : s.Columns()) compact(col);
  compact(s.RowInfos());

  const auto move = [&](const CellPos& p) -> std::optional<CellPos> {
    if (deleted(p.row)) return std::nullopt;
    return CellPos{p.row - before(p.row), p.col};
  };
  RemapMap(s.formulas, move);
  RemapMap(s.comments, move);
  RemapAreas(s, [&](const Area& a) -> std::optional<Area> {
    // gone counts deleted rows inside the area. E.g. rows {2,4} and area rows 3..5: gone =
    // before(6) - before(3) = 1, kept = 2, first = 3 - 1 = 2, giving rows 2..3.
    const std::int32_t gone = before(a.row2 + 1) - before(a.row1);
    const std::int32_t kept = a.RowCount() - gone;
    if (kept <= 0) return std::nullopt;
    const std::int32_t first = a.row1 - before(a.row1);
    return Area{first, a.col1, first + kept - 1, a.col2};
  });
  // Row breaks on deleted rows go, and the others move up by the number of deleted rows before
  // them; column breaks are left as they are.
  std::vector<std::int32_t> breaks;
  for (std::int32_t b : s.page.rowBreaks) {
    if (!deleted(b)) breaks.push_back(b - before(b));
  }
  s.page.rowBreaks.swap(breaks);
  s.Trim();
}

}  // namespace tf::embedded
