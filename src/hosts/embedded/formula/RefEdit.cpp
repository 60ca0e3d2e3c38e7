/*
 * Keeps a formula's references on the cells they name when rows or columns are inserted, deleted
 * or moved, or when a sheet is renamed or deleted. AdjustRefs turns each reference's corners into
 * sheet coordinates from the formula's old cell. It applies the edit through Shift; a column move
 * goes through MoveColumns, which runs Shift twice. It then stores the corners again as offsets
 * from the formula's new cell. MoveCell moves a single cell by the same rules, and both AdjustRefs
 * overloads skip references already marked invalid.
 */
#include "hosts/embedded/formula/RefEdit.h"

#include "base/Text.h"

namespace tf::formula {

namespace {

// A spanLast of zero or less, or one past limit, means the band runs to the sheet's end: spanLast
// 0 with limit kMaxCols gives kMaxCols.
std::int32_t SpanLast(const SheetEdit& edit, std::int32_t limit) {
  return edit.spanLast <= 0 || edit.spanLast > limit ? limit : edit.spanLast;
}

// Applies an edit to the positions p1..p2 on the edit's axis. False when all were deleted.
bool Shift(const SheetEdit& edit, std::int64_t& p1, std::int64_t& p2, bool area, std::int64_t limit) {
  // Insertion: a range starting at or after at moves whole, and an area that starts before at but
  // reaches it stretches. With 2 inserted at 5, 3..10 becomes 3..12; inserted at 3, it becomes
  // 5..12. A range pushed wholly off the sheet is lost, and one pushed partly off is cut at the
  // limit.
  if (edit.count > 0) {
    if (p1 >= edit.at) {
      p1 += edit.count;
      p2 += edit.count;
    } else if (area && p2 >= edit.at) {
      p2 += edit.count;
    }
    if (p1 > limit) return false;
    if (p2 > limit) p2 = limit;
    return true;
  }
  // Deletion removes the band d1..d2 = at..at+n-1, with the count negated in 64 bits.
  const std::int64_t n = -static_cast<std::int64_t>(edit.count);
  const std::int64_t d1 = edit.at, d2 = edit.at + n - 1;
  if (p2 < d1) return true;
  if (p1 > d2) {
    p1 -= n;
    p2 -= n;
    return true;
  }
  // The range is lost when it lies wholly in the band, or when it is not an area and touches the
  // band.
  if (p1 >= d1 && p2 <= d2) return false;
  if (!area) return false;
  // An overlapping area keeps its surviving part: a start inside the band moves to d1, and an end
  // past d2 drops by n, else it becomes d1 - 1. Deleting 5..7 from 3..10 gives 3..7; from 6..10 it
  // gives 5..7; from 3..6 it gives 3..4.
  const std::int64_t q1 = p1 < d1 ? p1 : d1;
  const std::int64_t q2 = p2 > d2 ? p2 - n : d1 - 1;
  p1 = q1;
  p2 = q2;
  return true;
}

}  // namespace

bool SameSheetName(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

// A cell outside the band on the other axis stays put. Inside it, Shift treats the cell as a
// one-position range, so false means the cell was deleted or pushed off the sheet.
bool MoveCell(const SheetEdit& edit, std::int32_t& row, std::int32_t& col) {
  const bool rows = edit.axis == EditAxis::Rows;
  const std::int32_t other = rows ? col : row;
  if (other < edit.spanFirst || other > SpanLast(edit, rows ? kMaxCols : kMaxRows)) return true;
  std::int64_t p = rows ? row : col;
  std::int64_t q = p;
  if (!Shift(edit, p, q, false, rows ? kMaxRows : kMaxCols)) return false;
  (rows ? row : col) = static_cast<std::int32_t>(p);
  return true;
}

bool AdjustRefs(std::vector<RefNode>& refs, std::string_view formulaSheet, std::int32_t row, std::int32_t col,
                std::int32_t newRow, std::int32_t newCol, const SheetEdit& edit, bool* retargeted) {
  bool changed = false;
  if (retargeted) *retargeted = false;
  const bool rows = edit.axis == EditAxis::Rows;
  for (RefNode& ref : refs) {
    if (ref.invalid) continue;
    // Kept for comparison, because moving the formula alone rewrites relative offsets even when
    // the named cells stay.
    const RefNode before = ref;
    // Sheet coordinates of the corners before the edit.
    std::int64_t r1 = ref.first.absRow ? ref.first.row : static_cast<std::int64_t>(ref.first.row) + row;
    std::int64_t r2 = ref.last.absRow ? ref.last.row : static_cast<std::int64_t>(ref.last.row) + row;
    std::int64_t c1 = ref.first.absCol ? ref.first.col : static_cast<std::int64_t>(ref.first.col) + col;
    std::int64_t c2 = ref.last.absCol ? ref.last.col : static_cast<std::int64_t>(ref.last.col) + col;
    if (ref.wholeCols) {
      r1 = 1;
      r2 = kMaxRows;
    }
    if (ref.wholeRows) {
      c1 = 1;
      c2 = kMaxCols;
    }
    // References across sheets keep their cells: rows inserted on one of their sheets do not
    // move the same cells on the others.
    const bool onSheet = ref.lastSheet.empty() &&
                         SameSheetName(ref.hasSheet ? std::string_view(ref.sheet) : formulaSheet, edit.sheet);
    // Row edits leave whole-column references alone, and column edits leave whole-row ones alone,
    // since those already span the edited axis.
    const bool alongAxis = rows ? !ref.wholeCols : !ref.wholeRows;
    if (onSheet && alongAxis) {
      const std::int64_t o1 = rows ? c1 : r1, o2 = rows ? c2 : r2;
      // Only a reference wholly within the band shifts: rows inserted in columns 2..4 move B1:D9
      // but not B1:E9.
      if (o1 >= edit.spanFirst && o2 <= SpanLast(edit, rows ? kMaxCols : kMaxRows)) {
        std::int64_t& p1 = rows ? r1 : c1;
        std::int64_t& p2 = rows ? r2 : c2;
        const std::int64_t before1 = p1, before2 = p2;
        if (!Shift(edit, p1, p2, ref.area, rows ? kMaxRows : kMaxCols)) {
          ref.invalid = true;
          changed = true;
          if (retargeted) *retargeted = true;
          continue;
        }
        if (retargeted && (p1 != before1 || p2 != before2)) *retargeted = true;
      }
    }
    // Absolute parts are stored as sheet coordinates and relative parts as offsets from the new
    // cell; the axis a whole-column or whole-row reference spans is left unstored.
    if (!ref.wholeCols) {
      ref.first.row = static_cast<std::int32_t>(ref.first.absRow ? r1 : r1 - newRow);
      ref.last.row = static_cast<std::int32_t>(ref.last.absRow ? r2 : r2 - newRow);
    }
    if (!ref.wholeRows) {
      ref.first.col = static_cast<std::int32_t>(ref.first.absCol ? c1 : c1 - newCol);
      ref.last.col = static_cast<std::int32_t>(ref.last.absCol ? c2 : c2 - newCol);
    }
    changed = changed || !(ref == before);
  }
  return changed;
}

bool RenameSheetRefs(Ast& ast, std::string_view oldName, std::string_view newName) {
  bool changed = false;
  for (RefNode& ref : ast.refs) {
    if (ref.hasSheet && SameSheetName(ref.sheet, oldName)) {
      ref.sheet = std::string(newName);
      changed = true;
    }
    if (!ref.lastSheet.empty() && SameSheetName(ref.lastSheet, oldName)) {
      ref.lastSheet = std::string(newName);
      changed = true;
    }
  }
  for (const Node& node : ast.nodes) {
    // Unless it is kNone, a Name node's aux indexes the text in ast.texts of the sheet that scopes
    // the name.
    if (node.kind == NodeKind::Name && node.aux != kNone && SameSheetName(ast.texts[node.aux], oldName)) {
      ast.texts[node.aux] = std::string(newName);
      changed = true;
    }
  }
  return changed;
}

bool DropSheetRefs(Ast& ast, std::string_view name) {
  bool changed = false;
  for (RefNode& ref : ast.refs) {
    // A reference across sheets that loses its first or last sheet loses its span.
    if (ref.hasSheet && (SameSheetName(ref.sheet, name) || (!ref.lastSheet.empty() && SameSheetName(ref.lastSheet, name)))) {
      // Only references that name a sheet are touched here. With their sheet fields cleared, later
      // renames no longer match them.
      ref.invalid = true;
      ref.hasSheet = false;
      ref.sheet.clear();
      ref.lastSheet.clear();
      changed = true;
    }
  }
  return changed;
}

}  // namespace tf::formula

namespace tf::formula {

namespace {

// Moving left (before < first), the block lands at before and columns before..first-1 move right
// by its width: moving 5..6 before 2 sends 5 to 2, 6 to 3, 2 to 4 and 4 to 6. Moving right, the
// block ends at before - 1: moving 2..3 before 6 sends 2 to 4, 3 to 5 and 4 to 2.
std::int32_t MovedColumn(const ColumnMove& m, std::int32_t c) {
  const std::int32_t n = m.last - m.first + 1;
  if (m.before < m.first) {
    if (c >= m.first && c <= m.last) return c - (m.first - m.before);
    if (c >= m.before && c < m.first) return c + n;
    return c;
  }
  if (c >= m.first && c <= m.last) return c + (m.before - 1 - m.last);
  if (c > m.last && c < m.before) return c - n;
  return c;
}

// The columns c1..c2 of a reference after the move; false when none is left.
bool MoveColumns(const ColumnMove& m, std::int64_t& c1, std::int64_t& c2, bool area) {
  const std::int64_t n = m.last - m.first + 1;
  if (c1 >= m.first && c2 <= m.last) {
    c1 = MovedColumn(m, static_cast<std::int32_t>(c1));
    c2 = MovedColumn(m, static_cast<std::int32_t>(c2));
    return true;
  }
  // A reference holding the whole block and its landing place keeps its extent; only the order of
  // its columns changes.
  if (c1 <= m.first && c2 >= m.last && m.before >= c1 && m.before <= c2 + 1) return true;
  // Otherwise the move is treated as n columns inserted at before, then the originals deleted;
  // they sit n further right when the insertion came before them. For area 1..4 with 5..6 moved
  // before 2, inserting at 2 stretches it to 1..6. Deleting 7..8 then leaves it unchanged, so it
  // now takes in the moved columns.
  SheetEdit insert;
  insert.axis = EditAxis::Cols;
  insert.at = m.before;
  insert.count = static_cast<std::int32_t>(n);
  SheetEdit remove = insert;
  remove.at = m.before <= m.first ? m.first + static_cast<std::int32_t>(n) : m.first;
  remove.count = -static_cast<std::int32_t>(n);
  return Shift(insert, c1, c2, area, kMaxCols) && Shift(remove, c1, c2, area, kMaxCols);
}

}  // namespace

void MoveCell(const ColumnMove& move, std::int32_t& row, std::int32_t& col) {
  (void)row;
  col = MovedColumn(move, col);
}

bool AdjustRefs(std::vector<RefNode>& refs, std::string_view formulaSheet, std::int32_t row, std::int32_t col,
                std::int32_t newRow, std::int32_t newCol, const ColumnMove& move, bool* retargeted) {
  bool changed = false;
  if (retargeted) *retargeted = false;
  for (RefNode& ref : refs) {
    if (ref.invalid) continue;
    const RefNode before = ref;
    std::int64_t r1 = ref.first.absRow ? ref.first.row : static_cast<std::int64_t>(ref.first.row) + row;
    std::int64_t r2 = ref.last.absRow ? ref.last.row : static_cast<std::int64_t>(ref.last.row) + row;
    std::int64_t c1 = ref.first.absCol ? ref.first.col : static_cast<std::int64_t>(ref.first.col) + col;
    std::int64_t c2 = ref.last.absCol ? ref.last.col : static_cast<std::int64_t>(ref.last.col) + col;
    const bool onSheet = ref.lastSheet.empty() &&
                         SameSheetName(ref.hasSheet ? std::string_view(ref.sheet) : formulaSheet, move.sheet);
    // A whole-row reference spans every column, so reordering leaves it alone; a column move has
    // no band to test.
    if (onSheet && !ref.wholeRows) {
      const std::int64_t before1 = c1, before2 = c2;
      if (!MoveColumns(move, c1, c2, ref.area)) {
        ref.invalid = true;
        changed = true;
        if (retargeted) *retargeted = true;
        continue;
      }
      if (retargeted && (c1 != before1 || c2 != before2)) *retargeted = true;
    }
    if (!ref.wholeCols) {
      ref.first.row = static_cast<std::int32_t>(ref.first.absRow ? r1 : r1 - newRow);
      ref.last.row = static_cast<std::int32_t>(ref.last.absRow ? r2 : r2 - newRow);
    }
    if (!ref.wholeRows) {
      ref.first.col = static_cast<std::int32_t>(ref.first.absCol ? c1 : c1 - newCol);
      ref.last.col = static_cast<std::int32_t>(ref.last.absCol ? c2 : c2 - newCol);
    }
    changed = changed || !(ref == before);
  }
  return changed;
}

}  // namespace tf::formula
