#include "hosts/embedded/ColumnMover.h"

#include <algorithm>
#include <map>

#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {

// Whether a block straddles the edge between column `edge` - 1 and column `edge`.
bool Straddles(const Area& a, std::int32_t edge) { return a.col1 < edge && a.col2 >= edge; }

// Whether moving the band first..last before `before` would cut the block: it must hold the
// whole band or none of it, and the place the band goes must not fall inside it unless the
// band moves within it.
bool Cut(const Area& a, std::int32_t first, std::int32_t last, std::int32_t before) {
  const bool holdsPart = a.col1 <= last && a.col2 >= first && !(a.col1 <= first && a.col2 >= last);
  if (holdsPart) return true;
  const bool holdsBand = a.col1 <= first && a.col2 >= last;
  // The band leaves a block it lies in, or enters one from outside.
  if (holdsBand) return before < a.col1 || before > a.col2 + 1;
  return Straddles(a, before);
}

// Where a column goes when first..last move before `before`.
std::int32_t NewColumn(std::int32_t c, std::int32_t first, std::int32_t last, std::int32_t before) {
  const std::int32_t n = last - first + 1;
  if (before < first) {
    if (c >= first && c <= last) return c - (first - before);
    if (c >= before && c < first) return c + n;
    return c;
  }
  if (c >= first && c <= last) return c + (before - 1 - last);
  if (c > last && c < before) return c - n;
  return c;
}

}  // namespace

std::string CheckMoveColumns(const Sheet& s, std::int32_t first, std::int32_t last, std::int32_t before) {
  if (first < 1 || last < first || last > kMaxCols || before < 1 || before > kMaxCols + 1) {
    return "the columns to move or the place to move them to are outside the sheet";
  }
  // A merged cell goes whole with the columns or stays whole where it is: reordering the
  // columns inside one would move its value out of sight.
  for (const Area& m : s.merged) {
    const bool part = m.col1 <= last && m.col2 >= first && (m.col1 < first || m.col2 > last);
    if (part || Straddles(m, before)) return "the move would cut a merged cell";
  }
  for (const auto& [pos, f] : s.formulas) {
    if (f.array && Cut(f.arrayArea, first, last, before)) return "the move would cut an array formula";
  }
  for (const Table& t : s.tables) {
    if (Cut(t.range, first, last, before)) return "the move would cut the table " + t.name;
  }
  if (s.autoFilter && Cut(s.autoFilter->range, first, last, before)) {
    return "the move would take columns into or out of the filter range";
  }
  // The empty columns inserted for the move must not push cells off the sheet.
  const std::int32_t n = last - first + 1;
  for (std::int32_t c = kMaxCols - n + 1; c <= std::min(kMaxCols, s.ColumnSlots()); ++c) {
    for (const Cell& cell : s.Column(c)) {
      if (cell.Exists()) return "the sheet has no empty columns at its right edge to make room for the move";
    }
  }
  return std::string();
}

void CarryColumns(Sheet& s, std::int32_t from, std::int32_t to, std::int32_t count) {
  const std::int32_t offset = to - from;
  const std::int32_t fromLast = from + count - 1;
  const auto inside = [&](const Area& a) { return a.col1 >= from && a.col2 <= fromLast; };
  const auto shifted = [&](Area a) {
    a.col1 += offset;
    a.col2 += offset;
    return a;
  };
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t src = from + k, dst = to + k;
    // Each call below may grow the sheet's vectors, so no reference is held across another.
    if (src <= s.ColumnSlots()) {
      s.MutableColumn(std::max(src, dst));
      std::vector<Cell> carried = std::move(s.MutableColumn(src));
      s.MutableColumn(src).clear();
      s.MutableColumn(dst) = std::move(carried);
    } else if (dst <= s.ColumnSlots()) {
      s.MutableColumn(dst).clear();
    }
    const ColInfo attributes = s.Col(src);
    s.MutableCol(dst) = attributes;
    // A run of formatted empty cells over the source column formats those cells of the
    // destination that the column leaves empty.
    for (const auto& [row, run] : s.blankRuns) {
      const bool onSource = src >= run.first && src <= run.last;
      const bool onTarget = dst >= run.first && dst <= run.last;
      if (onSource && !onTarget && !s.At(row, dst).Exists()) s.Slot(row, dst) = Cell::Blank(run.style);
    }
  }
  const auto move = [&](auto& m) {  // a map keyed by cell: formulas or comments
    std::vector<std::pair<CellPos, typename std::remove_reference_t<decltype(m)>::mapped_type>> carried;
    for (auto it = m.begin(); it != m.end();) {
      if (it->first.col >= from && it->first.col <= fromLast) {
        carried.emplace_back(CellPos{it->first.row, it->first.col + offset}, std::move(it->second));
        it = m.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [pos, value] : carried) m.insert_or_assign(pos, std::move(value));
  };
  move(s.formulas);
  move(s.comments);
  for (auto& [pos, f] : s.formulas) {
    if (f.array && pos.col >= to && pos.col < to + count) f.arrayArea = shifted(f.arrayArea);
  }
  for (Hyperlink& h : s.hyperlinks) {
    if (inside(h.area)) h.area = shifted(h.area);
  }
  for (Area& m : s.merged) {
    if (inside(m)) m = shifted(m);
  }
  for (ConditionalFormat& cf : s.conditionalFormats) {
    for (Area& a : cf.areas) {
      if (inside(a)) a = shifted(a);
    }
  }
  s.Trim();
}

HeldBlocks BlocksAround(const Sheet& s, std::int32_t first, std::int32_t last, std::int32_t before) {
  const auto held = [&](const Area& a) { return a.col1 <= first && a.col2 >= last && before >= a.col1 && before <= a.col2 + 1; };
  HeldBlocks h;
  for (std::size_t i = 0; i < s.merged.size(); ++i) {
    if (held(s.merged[i])) h.merged.emplace_back(i, s.merged[i]);
  }
  for (std::size_t i = 0; i < s.hyperlinks.size(); ++i) {
    if (held(s.hyperlinks[i].area)) h.hyperlinks.emplace_back(i, s.hyperlinks[i].area);
  }
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    if (held(s.tables[i].range)) h.tables.emplace_back(i, s.tables[i].range);
  }
  for (std::size_t i = 0; i < s.conditionalFormats.size(); ++i) {
    const std::vector<Area>& areas = s.conditionalFormats[i].areas;
    for (std::size_t k = 0; k < areas.size(); ++k) {
      if (held(areas[k])) h.conditional.emplace_back(i, k, areas[k]);
    }
  }
  if (s.autoFilter && held(s.autoFilter->range)) h.filter = s.autoFilter->range;
  for (const auto& [row, run] : s.blankRuns) {
    if (held(Area{row, run.first, row, run.last})) h.runs.emplace_back(row, run);
  }
  return h;
}

void RestoreBlocks(Sheet& s, const HeldBlocks& h, std::int32_t first, std::int32_t last, std::int32_t before) {
  for (const auto& [i, a] : h.merged) {
    if (i < s.merged.size()) s.merged[i] = a;
  }
  for (const auto& [i, a] : h.hyperlinks) {
    if (i < s.hyperlinks.size()) s.hyperlinks[i].area = a;
  }
  for (const auto& [i, k, a] : h.conditional) {
    if (i < s.conditionalFormats.size() && k < s.conditionalFormats[i].areas.size()) s.conditionalFormats[i].areas[k] = a;
  }
  for (const auto& [row, run] : h.runs) s.blankRuns[row] = run;
  for (const auto& [i, range] : h.tables) {
    if (i >= s.tables.size()) continue;
    Table& t = s.tables[i];
    t.range = range;
    if (static_cast<std::int32_t>(t.columns.size()) != range.ColCount()) continue;
    std::vector<TableColumn> columns(t.columns.size());
    for (std::int32_t c = range.col1; c <= range.col2; ++c) {
      columns[static_cast<std::size_t>(NewColumn(c, first, last, before) - range.col1)] =
          std::move(t.columns[static_cast<std::size_t>(c - range.col1)]);
    }
    t.columns = std::move(columns);
  }
  if (h.filter && s.autoFilter) {
    s.autoFilter->range = *h.filter;
    const std::int32_t base = h.filter->col1;
    for (FilterColumn& f : s.autoFilter->columns) f.field = NewColumn(base + f.field - 1, first, last, before) - base + 1;
  }
}

bool MoveColumnSpan(Area& area, std::int32_t first, std::int32_t last, std::int32_t before) {
  const std::int32_t n = last - first + 1;
  std::int32_t c1 = area.col1, c2 = area.col2;
  if (c1 >= first && c2 <= last) {
    area.col1 = NewColumn(c1, first, last, before);
    area.col2 = NewColumn(c2, first, last, before);
    return true;
  }
  if (c1 <= first && c2 >= last && before >= c1 && before <= c2 + 1) return true;
  // Inserted before `before`: a block the new columns fall inside grows.
  if (c1 >= before) c1 += n;
  if (c2 >= before) c2 += n;
  // Deleted where they were: a block loses the deleted columns it held.
  const std::int32_t from = before <= first ? first + n : first, to = from + n - 1;
  if (c1 > to) {
    c1 -= n;
  } else if (c1 >= from) {
    c1 = from;
  }
  if (c2 > to) {
    c2 -= n;
  } else if (c2 >= from) {
    c2 = from - 1;
  }
  if (c1 > c2) return false;
  area.col1 = c1;
  area.col2 = c2;
  return true;
}

void MoveObjectRanges(Sheet& moved, std::int32_t first, std::int32_t last, std::int32_t before) {
  Book& book = moved.Parent();
  for (std::int32_t i = 0; i < book.SheetCount(); ++i) {
    Sheet& s = book.SheetAt(i);
    for (ChartPart& chart : s.charts) {
      if (&s == &moved) MoveColumnSpan(chart.placement, first, last, before);
      for (ChartSeriesPart& series : chart.series) {
        const Sheet* target = series.sheetId == 0 ? &s : book.SheetById(series.sheetId);
        if (target != &moved) continue;
        MoveColumnSpan(series.categories, first, last, before);
        MoveColumnSpan(series.values, first, last, before);
      }
    }
    for (PivotTablePart& pivot : s.pivotTables) {
      if (pivot.sourceSheetId == moved.Id()) MoveColumnSpan(pivot.source, first, last, before);
      if (&s == &moved) {
        MoveColumnSpan(pivot.area, first, last, before);
        MoveColumnSpan(pivot.dataArea, first, last, before);
      }
    }
  }
}

}  // namespace tf::embedded
