// EmbeddedWorksheet: cell formats, conditional formats, comments, hyperlinks, names and merged cells.
#include "hosts/embedded/EmbeddedWorksheet.h"

#include <algorithm>
#include <unordered_map>

#include "addin/host/HostError.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/StyleAccess.h"

namespace tf::embedded {

using host::Area;
using host::HostError;
using host::StyleProperty;

// ---- Formats ---------------------------------------------------------------------------------

namespace {

// The distinct effective styles of an area. Rows below everything stored and columns right of
// it all look alike, so one of each stands for the rest: an entire column costs its stored rows.
std::vector<StyleId> DistinctStyles(const Sheet& s, const Area& a) {
  const StylePool& pool = s.Parent().styles;
  // seen is indexed by StyleId, so every id met must be below the pool's size.
  std::vector<std::uint8_t> seen(pool.Size(), 0);
  std::vector<StyleId> out;
  // maxRow becomes the deepest stored row: the row-info count or the longest stored column among
  // the area's columns, whichever is larger.
  std::int32_t maxRow = s.RowSlots();
  for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
    maxRow = std::max(maxRow, static_cast<std::int32_t>(s.Column(c).size()));
  }
  // maxCol reaches the last column that has stored cells or column info, whichever is further
  // right.
  const std::int32_t maxCol = std::max(s.ColumnSlots(), s.ColSlots());
  const std::int32_t rEnd = std::min(a.row2, maxRow);
  const std::int32_t cEnd = std::min(a.col2, maxCol);
  const auto visit = [&](std::int32_t r, std::int32_t c) {
    const StyleId id = s.EffectiveStyle(r, c);
    if (!seen[id]) {
      seen[id] = 1;
      out.push_back(id);
    }
  };
  const auto column = [&](std::int32_t c) {
    for (std::int32_t r = a.row1; r <= rEnd; ++r) visit(r, c);
    // One representative row stands for every row past rEnd, or the area's own first row when it
    // starts below rEnd. Example: rows 1 to 1000 over 10 stored rows visits rows 1 to 10 and then
    // row 11; rows 50 to 60 visits only row 50.
    if (a.row2 > rEnd) visit(std::max(rEnd + 1, a.row1), c);
  };
  for (std::int32_t c = a.col1; c <= cEnd; ++c) column(c);
  // The same shortcut across columns: one column past cEnd stands for all the rest.
  if (a.col2 > cEnd) column(std::max(cEnd + 1, a.col1));
  return out;
}

// Two numbers compare by their numeric value alone; anything else falls back to Variant equality.
bool SameValue(const Variant& a, const Variant& b) {
  if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
  return a == b;
}

// The sides of cell (r, c) that a border setting with `edge` over `a` reaches.
std::uint8_t SidesOf(const Area& a, std::int32_t r, std::int32_t c, host::BorderIndex edge) {
  using BI = host::BorderIndex;
  // Bit i stands for the i-th of Left, Right, Top, Bottom, Diagonal; the sides[] loop in SetStyle
  // relies on this order.
  constexpr std::uint8_t L = 1, R = 2, T = 4, B = 8, D = 16;
  switch (edge) {
    case BI::All: return L | R | T | B;
    case BI::EdgeLeft: return c == a.col1 ? L : 0;
    case BI::EdgeRight: return c == a.col2 ? R : 0;
    case BI::EdgeTop: return r == a.row1 ? T : 0;
    case BI::EdgeBottom: return r == a.row2 ? B : 0;
    // Example: over columns 1 to 3, column 1 gets R, column 2 gets L and R, column 3 gets L, so
    // each inside line is drawn on both cells that share it.
    case BI::InsideVertical: return static_cast<std::uint8_t>((c > a.col1 ? L : 0) | (c < a.col2 ? R : 0));
    case BI::InsideHorizontal: return static_cast<std::uint8_t>((r > a.row1 ? T : 0) | (r < a.row2 ? B : 0));
    case BI::DiagonalDown:
    // Both diagonals set the one diagonal bit; SetStyle then uses the edge itself to choose which
    // direction flag to set.
    case BI::DiagonalUp: return D;
  }
  // Only an edge value outside the cases above lands here, and such a setting reaches no side.
  return 0;
}

}  // namespace

std::optional<Variant> EmbeddedWorksheet::GetStyle(const Area& area, StyleProperty property, host::BorderIndex edge) const {
  const Sheet& s = Model();
  const StylePool& pool = s.Parent().styles;
  std::optional<Variant> result;
  bool first = true;
  // take stores the first value; a later different value empties the result and returns false,
  // ending the scan with no value for a mixed area.
  const auto take = [&](const Variant& v) {
    if (first) {
      result = v;
      first = false;
      return true;
    }
    if (!result || !SameValue(*result, v)) {
      result.reset();
      return false;
    }
    return true;
  };
  // Non-border properties are read once per distinct style, not once per cell.
  if (!IsBorderProperty(property)) {
    for (StyleId id : DistinctStyles(s, area)) {
      if (!take(ReadStyleProperty(pool.Get(id), pool, property))) return std::nullopt;
    }
    // If DistinctStyles yields nothing, result is still empty here.
    return result;
  }
  using BI = host::BorderIndex;
  struct Part {
    Area area;
    BorderSide side;
  };
  std::vector<Part> parts;
  const Area& a = area;
  // Each edge becomes the strip of cells and the side of each cell that carries it; inside lines
  // are the right or bottom sides of all columns or rows but the last, and All reads four sides
  // over the whole area, so it has a value only when every side of every cell agrees.
  switch (edge) {
    case BI::EdgeLeft: parts.push_back({{a.row1, a.col1, a.row2, a.col1}, BorderSide::Left}); break;
    case BI::EdgeRight: parts.push_back({{a.row1, a.col2, a.row2, a.col2}, BorderSide::Right}); break;
    case BI::EdgeTop: parts.push_back({{a.row1, a.col1, a.row1, a.col2}, BorderSide::Top}); break;
    case BI::EdgeBottom: parts.push_back({{a.row2, a.col1, a.row2, a.col2}, BorderSide::Bottom}); break;
    case BI::InsideVertical:
      if (a.col2 > a.col1) parts.push_back({{a.row1, a.col1, a.row2, a.col2 - 1}, BorderSide::Right});
      break;
    case BI::InsideHorizontal:
      if (a.row2 > a.row1) parts.push_back({{a.row1, a.col1, a.row2 - 1, a.col2}, BorderSide::Bottom});
      break;
    case BI::DiagonalDown:
    case BI::DiagonalUp: parts.push_back({a, BorderSide::Diagonal}); break;
    case BI::All:
      for (BorderSide side : {BorderSide::Left, BorderSide::Right, BorderSide::Top, BorderSide::Bottom}) parts.push_back({a, side});
      break;
  }
  // A single row or column has no inside lines; the value read from an empty line stands in for
  // them.
  if (parts.empty()) return ReadBorderProperty(BorderLine{}, property);
  for (const Part& p : parts) {
    for (StyleId id : DistinctStyles(s, p.area)) {
      const Borders& b = pool.Get(id).borders;
      BorderLine line = SideOf(b, p.side);
      // Both directions share one diagonal line; when the flag for the requested direction is off,
      // the line counts as empty even if the other direction is drawn.
      if (p.side == BorderSide::Diagonal && !(edge == BI::DiagonalDown ? b.diagonalDown : b.diagonalUp)) line = BorderLine{};
      if (!take(ReadBorderProperty(line, property))) return std::nullopt;
    }
  }
  return result;
}

void EmbeddedWorksheet::SetStyle(const Area& area, StyleProperty property, const Variant& value, host::BorderIndex edge) {
  Sheet& s = Model();
  // The value is checked before editability and before saved is cleared, so a bad value changes
  // nothing.
  const std::string problem = CheckStyleValue(property, value);
  if (!problem.empty()) throw HostError("Unable to set the format of the range: " + problem);
  RequireEditable(area, "format the cells");
  StylePool& pool = s.Parent().styles;
  // saved is cleared here even when the border path below returns without drawing.
  s.Parent().saved = false;

  if (IsBorderProperty(property)) {
    Area a = area;
    if (a.IsEntireRows() || a.IsEntireColumns()) {
      // Lines over entire rows or columns go to the cells that exist, not to every cell.
      std::int32_t maxRow = s.RowSlots();
      for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
        maxRow = std::max(maxRow, static_cast<std::int32_t>(s.Column(c).size()));
      }
      // Example: a border over entire columns B:C on a sheet with 40 stored rows touches rows 1 to
      // 40 only; an empty sheet returns with nothing drawn.
      a.row2 = std::min(a.row2, maxRow);
      a.col2 = std::min(a.col2, std::max(s.ColumnSlots(), s.ColSlots()));
      if (a.row2 < a.row1 || a.col2 < a.col1) return;
    }
    RequireWritableSize(a, "draw the borders");
    std::unordered_map<std::uint64_t, StyleId> cache;
    s.MutableColumn(a.col2);
    for (std::int32_t c = a.col1; c <= a.col2; ++c) {
      for (std::int32_t r = a.row1; r <= a.row2; ++r) {
        // SidesOf gets the requested area, not the clipped one, so edges are judged against the
        // requested bounds.
        const std::uint8_t mask = SidesOf(area, r, c, edge);
        if (mask == 0) continue;
        const embedded::Cell& current = s.At(r, c);
        // A cell not stored starts from its effective row or column style, so the border is added
        // to the look it already had.
        const StyleId old = current.Exists() ? current.style : s.EffectiveStyle(r, c);
        // The mask fits in five bits, so each old style and mask pair gets its own key; style 3
        // with Left and Top (mask 5) gives key 0x305.
        const std::uint64_t key = (static_cast<std::uint64_t>(old) << 8) | mask;
        auto it = cache.find(key);
        if (it == cache.end()) {
          CellStyle st = pool.Get(old);
          const BorderSide sides[] = {BorderSide::Left, BorderSide::Right, BorderSide::Top, BorderSide::Bottom,
                                      BorderSide::Diagonal};
          // Bit i of the mask selects sides[i], matching the constants in SidesOf.
          for (int i = 0; i < 5; ++i) {
            if (mask & (1u << i)) ApplyBorderProperty(SideOf(st.borders, sides[i]), property, value);
          }
          if (mask & 16) {
            // The direction flag follows whether the shared diagonal line now has a style, so
            // setting its style to None turns that direction off.
            const bool on = st.borders.diagonal.style != BorderStyle::None;
            if (edge == host::BorderIndex::DiagonalDown) st.borders.diagonalDown = on;
            else st.borders.diagonalUp = on;
          }
          it = cache.emplace(key, pool.Intern(st)).first;
        }
        embedded::Cell& cell = s.Slot(r, c);
        // Cells not stored are created blank with the new style; stored cells keep their content
        // and only swap style.
        if (!cell.Exists()) cell = embedded::Cell::Blank(it->second);
        else cell.style = it->second;
      }
    }
    return;
  }

  // cache maps each old style to its restyled id for the whole call, so each distinct style is
  // copied, changed and interned once.
  std::unordered_map<StyleId, StyleId> cache;
  // The cells of a column mostly share a style: the last one mapped is kept at hand.
  StyleId lastOld = 0, lastNew = 0;
  bool haveLast = false;
  const auto map = [&](StyleId old) {
    if (haveLast && old == lastOld) return lastNew;
    lastOld = old;
    haveLast = true;
    auto it = cache.find(old);
    if (it != cache.end()) return lastNew = it->second;
    CellStyle st = pool.Get(old);
    ApplyStyleProperty(st, pool, property, value);
    const StyleId id = pool.Intern(st);
    cache.emplace(old, id);
    return lastNew = id;
  };
  const auto restyle = [&](embedded::Cell& cell) {
    // Only stored cells are touched here; cells not stored keep following their row or column
    // info.
    if (cell.Exists()) cell.style = map(cell.style);
  };
  const bool rows = area.IsEntireRows(), cols = area.IsEntireColumns();
  // Whole sheet: every stored cell, every styled row and every column up to kMaxCols is restyled,
  // so unstored cells pick up the change through their column.
  if (rows && cols) {
    for (auto& column : s.Columns()) {
      for (embedded::Cell& cell : column) restyle(cell);
    }
    for (auto& r : s.RowInfos()) {
      if (r.hasStyle) r.style = map(r.style);
    }
    for (std::int32_t c = 1; c <= kMaxCols; ++c) {
      ColInfo& ci = s.MutableCol(c);
      // A column without a style starts from style 0, which stands for the unformatted style here.
      ci.style = map(ci.hasStyle ? ci.style : 0);
      ci.hasStyle = true;
    }
    return;
  }
  if (cols) {
    s.MutableColumn(area.col2);
    for (std::int32_t c = area.col1; c <= area.col2; ++c) {
      ColInfo& ci = s.MutableCol(c);
      // The column's style from before this call is read first, and mapping it gives the column's
      // new default.
      const StyleId before = ci.hasStyle ? ci.style : 0;
      for (embedded::Cell& cell : s.MutableColumn(c)) restyle(cell);
      // Rows with a format of their own get cells where they meet the column, as the host does.
      for (std::int32_t r = 1; r <= s.RowSlots(); ++r) {
        const RowInfo& ri = s.Row(r);
        if (ri.hasStyle && !s.At(r, c).Exists()) s.Slot(r, c) = embedded::Cell::Blank(map(ri.style));
      }
      ColInfo& after = s.MutableCol(c);
      after.style = map(before);
      after.hasStyle = true;
    }
    return;
  }
  if (rows) {
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      RowInfo& ri = s.MutableRow(r);
      // As with columns, a row without a style of its own starts from style 0.
      ri.style = map(ri.hasStyle ? ri.style : 0);
      ri.hasStyle = true;
    }
    for (std::int32_t c = 1; c <= s.ColumnSlots(); ++c) {
      auto& column = s.MutableColumn(c);
      // Only stored cells within each column's length are restyled; rows past it are covered by
      // the row info just set.
      for (std::int32_t r = area.row1; r <= std::min(area.row2, static_cast<std::int32_t>(column.size())); ++r) {
        restyle(column[r - 1]);
      }
    }
    // Mirror of the column case: where a formatted column meets the rows, blank cells are created
    // holding the column style with the property applied.
    for (std::int32_t c = 1; c <= s.ColSlots(); ++c) {
      const ColInfo ci = s.Col(c);
      if (!ci.hasStyle) continue;
      for (std::int32_t r = area.row1; r <= area.row2; ++r) {
        if (!s.At(r, c).Exists()) s.Slot(r, c) = embedded::Cell::Blank(map(ci.style));
      }
    }
    return;
  }
  // Only the bounded case is size-checked, since only it stores a record for every cell of the
  // area.
  RequireWritableSize(area, "format the cells");
  s.MutableColumn(area.col2);
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    auto& column = s.MutableColumn(c);
    // The column is grown to row2 so that every column[r - 1] below is a valid index.
    if (static_cast<std::int32_t>(column.size()) < area.row2) column.resize(area.row2);
    for (std::int32_t r = area.row1; r <= area.row2; ++r) {
      embedded::Cell& cell = column[r - 1];
      // Example: formatting a 2-by-3 area of an empty sheet stores 6 blank cells, each holding its
      // effective style with the property applied.
      if (!cell.Exists()) cell = embedded::Cell::Blank(map(s.EffectiveStyle(r, c)));
      else cell.style = map(cell.style);
    }
  }
}

void EmbeddedWorksheet::ClearFormats(const Area& area) {
  Sheet& s = Model();
  RequireEditable(area, "clear the formats");
  // Only stored cells in the area lose their style; values and formulas stay, so the formula
  // service is not told and only saved is cleared.
  for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColumnSlots()); ++c) {
    auto& column = s.MutableColumn(c);
    const std::int32_t last = std::min(area.row2, static_cast<std::int32_t>(column.size()));
    for (std::int32_t r = area.row1; r <= last; ++r) {
      embedded::Cell& cell = column[r - 1];
      cell.style = 0;
      // A blank cell without a formula has nothing left once its style is gone, so it becomes an
      // empty record.
      if (cell.kind == CellKind::Blank && !cell.HasFormula()) cell.kind = CellKind::None;
    }
  }
  // Row and column infos are reset only for entire rows or columns; a bounded area leaves those
  // defaults in force, and unstored cells keep showing them.
  if (area.IsEntireRows()) {
    for (std::int32_t r = area.row1; r <= std::min(area.row2, s.RowSlots()); ++r) {
      s.MutableRow(r).hasStyle = false;
      s.MutableRow(r).style = 0;
    }
  }
  if (area.IsEntireColumns()) {
    for (std::int32_t c = area.col1; c <= std::min(area.col2, s.ColSlots()); ++c) {
      s.MutableCol(c).hasStyle = false;
      s.MutableCol(c).style = 0;
    }
  }
  // Merges and conditional formats touching the area go too; each of these calls clears saved
  // itself only when it removed something.
  UnMerge(area);
  DeleteFormatConditions(area);
  s.Trim();
  s.Parent().saved = false;
}

// ---- Conditional formats, comments, hyperlinks, names, merged cells ------------------------

namespace {
// The parts of `a` outside `cut`, as up to four rectangles.
std::vector<Area> Subtract(const Area& a, const Area& cut) {
  if (!a.Intersects(cut)) return {a};
  const Area in = a.Intersect(cut);
  std::vector<Area> out;
  // Top and bottom bands span the full width; the left and right bands cover only the cut's rows,
  // so the pieces never overlap. Example: rows 1-10, columns 1-10 minus rows 4-6, columns 4-6
  // gives rows 1-3 and 7-10 at full width plus rows 4-6 in columns 1-3 and 7-10.
  if (in.row1 > a.row1) out.push_back({a.row1, a.col1, in.row1 - 1, a.col2});
  if (in.row2 < a.row2) out.push_back({in.row2 + 1, a.col1, a.row2, a.col2});
  if (in.col1 > a.col1) out.push_back({in.row1, a.col1, in.row2, in.col1 - 1});
  if (in.col2 < a.col2) out.push_back({in.row1, in.col2 + 1, in.row2, a.col2});
  return out;
}

std::string WithEquals(const std::string& formula) {
  // An empty formula stays empty, so an unused formula2 is stored as an empty string.
  if (formula.empty() || formula[0] == '=') return formula;
  return "=" + formula;
}
}  // namespace

std::int32_t EmbeddedWorksheet::FormatConditionCount(const Area& area) const {
  std::int32_t n = 0;
  for (const ConditionalFormat& cf : Model().conditionalFormats) {
    // Each rule counts once, however many of its areas meet the given area.
    n += std::any_of(cf.areas.begin(), cf.areas.end(), [&](const Area& a) { return a.Intersects(area); });
  }
  return n;
}

void EmbeddedWorksheet::DeleteFormatConditions(const Area& area) {
  Sheet& s = Model();
  bool changed = false;
  for (auto it = s.conditionalFormats.begin(); it != s.conditionalFormats.end();) {
    std::vector<Area> kept;
    for (const Area& a : it->areas) {
      // changed records any overlap; an untouched rule still has its areas rebuilt, but Subtract
      // hands each area back whole, so it ends up as before.
      changed = changed || a.Intersects(area);
      for (const Area& part : Subtract(a, area)) kept.push_back(part);
    }
    // A rule whose areas are all cut away is removed.
    if (kept.empty()) {
      it = s.conditionalFormats.erase(it);
    } else {
      it->areas = std::move(kept);
      ++it;
    }
  }
  if (changed) s.Parent().saved = false;
}

std::int32_t EmbeddedWorksheet::AddFormatCondition(const Area& area, host::FormatConditionType type,
                                                   host::FormatConditionOperator op, const std::string& formula1,
                                                   const std::string& formula2) {
  Sheet& s = Model();
  // Only expression and cell-value rules are accepted.
  if (type != host::FormatConditionType::Expression && type != host::FormatConditionType::CellValue) {
    throw HostError("Add method of FormatConditions class failed: not a rule type");
  }
  if (formula1.empty()) throw HostError("Add method of FormatConditions class failed: the rule needs a formula");
  ConditionalFormat cf;
  cf.areas = {area};
  cf.type = static_cast<std::int32_t>(type);
  cf.op = static_cast<std::int32_t>(op);
  cf.formula1 = WithEquals(formula1);
  cf.formula2 = WithEquals(formula2);
  std::int32_t priority = 0;
  // The new rule's priority is one above the highest present, or 1 when the sheet has no rules.
  for (const ConditionalFormat& other : s.conditionalFormats) priority = std::max(priority, other.priority);
  cf.priority = priority + 1;
  s.conditionalFormats.push_back(std::move(cf));
  s.Parent().saved = false;
  // The rule was appended, so its 1-based index is the list's new size.
  return static_cast<std::int32_t>(s.conditionalFormats.size());
}

std::vector<host::FormatConditionInfo> EmbeddedWorksheet::FormatConditions() const {
  std::vector<host::FormatConditionInfo> out;
  for (const ConditionalFormat& cf : Model().conditionalFormats) {
    out.push_back({static_cast<host::FormatConditionType>(cf.type), static_cast<host::FormatConditionOperator>(cf.op),
                   cf.formula1, cf.formula2, cf.areas});
  }
  return out;
}

void EmbeddedWorksheet::SetFormatConditionStyle(std::int32_t index, StyleProperty property, const Variant& value,
                                                host::BorderIndex edge) {
  Sheet& s = Model();
  // Indexes run from 1 to the rule count; anything else fails before the value is checked.
  if (index < 1 || index > static_cast<std::int32_t>(s.conditionalFormats.size())) {
    throw HostError("Subscript out of range: format condition " + std::to_string(index), HostError::kSubscriptOutOfRange);
  }
  const std::string problem = CheckStyleValue(property, value);
  if (!problem.empty()) throw HostError("Unable to set the format of the format condition: " + problem);
  ApplyDiffProperty(s.conditionalFormats[index - 1].format, property, value, edge);
  s.Parent().saved = false;
}

std::optional<host::CommentInfo> EmbeddedWorksheet::GetComment(std::int32_t row, std::int32_t col) const {
  const Sheet& s = Model();
  auto it = s.comments.find(CellPos{row, col});
  if (it == s.comments.end()) return std::nullopt;
  return host::CommentInfo{row, col, it->second.author, it->second.text};
}

void EmbeddedWorksheet::SetComment(std::int32_t row, std::int32_t col, const std::string& text) {
  Sheet& s = Model();
  // operator[] creates an empty comment when the cell has none, so only a new comment gets the
  // default author; an existing author is kept and only the text is replaced.
  Comment& c = s.comments[CellPos{row, col}];
  if (c.author.empty()) c.author = "Tallyframe";
  c.text = text;
  s.Parent().saved = false;
}

void EmbeddedWorksheet::DeleteComments(const Area& area) {
  Sheet& s = Model();
  const std::size_t before = s.comments.size();
  // Removes every comment whose cell lies inside the area; saved is cleared only when at least one
  // was removed.
  std::erase_if(s.comments, [&](const auto& entry) { return area.Contains(entry.first.row, entry.first.col); });
  if (s.comments.size() != before) s.Parent().saved = false;
}

std::vector<host::CommentInfo> EmbeddedWorksheet::Comments() const {
  std::vector<host::CommentInfo> out;
  for (const auto& [pos, c] : Model().comments) out.push_back({pos.row, pos.col, c.author, c.text});
  return out;
}

void EmbeddedWorksheet::AddHyperlink(const Area& area, const host::HyperlinkInfo& link) {
  Sheet& s = Model();
  if (link.address.empty() && link.subAddress.empty()) {
    throw HostError("Add method of Hyperlinks class failed: the link needs an address or a place in the workbook");
  }
  // A link over exactly the same area is replaced; links over other, even overlapping, areas stay.
  std::erase_if(s.hyperlinks, [&](const Hyperlink& h) { return h.area == area; });
  s.hyperlinks.push_back(Hyperlink{area, link.address, link.subAddress, link.textToDisplay, link.screenTip});
  // An empty cell shows the link's text, in the host's hyperlink style.
  const embedded::Cell& anchor = s.At(area.row1, area.col1);
  // Only the area's top-left cell can get text, and only when it holds no value; a cell with a
  // value keeps its value and format.
  if (!anchor.HasValue()) {
    // Shown text: textToDisplay, else address, else subAddress, so a link with only a place in the
    // workbook shows that place.
    const std::string shown = !link.textToDisplay.empty() ? link.textToDisplay
                              : !link.address.empty()     ? link.address
                                                          : link.subAddress;
    StylePool& pool = s.Parent().styles;
    // The link look is built on the cell's own or effective style, and Changed runs because the
    // cell now holds a value.
    CellStyle st = pool.Get(anchor.Exists() ? anchor.style : s.EffectiveStyle(area.row1, area.col1));
    st.font.underline = Underline::Single;
    st.font.color = Color::FromTheme(10, 0.0);
    s.SetText(area.row1, area.col1, shown, pool.Intern(st));
    Changed(Area::Cell(area.row1, area.col1));
  }
  s.Parent().saved = false;
}

void EmbeddedWorksheet::DeleteHyperlinks(const Area& area) {
  Sheet& s = Model();
  // Only links lying wholly inside the area are removed; saved is cleared even when none was.
  std::erase_if(s.hyperlinks, [&](const Hyperlink& h) { return area.Contains(h.area); });
  s.Parent().saved = false;
}

std::vector<host::HyperlinkInfo> EmbeddedWorksheet::Hyperlinks() const {
  std::vector<host::HyperlinkInfo> out;
  for (const Hyperlink& h : Model().hyperlinks) out.push_back({h.area, h.address, h.subAddress, h.display, h.tooltip});
  return out;
}

std::int32_t EmbeddedWorksheet::NameCount() const {
  const Sheet& s = Model();
  std::int32_t n = 0;
  // Counts only names whose scope is this sheet's id.
  for (const DefinedName& name : s.Parent().names) n += name.scopeSheet == s.Id();
  return n;
}

void EmbeddedWorksheet::Merge(const Area& area, bool across) {
  Sheet& s = Model();
  RequireEditable(area, "merge the cells");
  std::vector<Area> blocks;
  // Example: rows 2 to 4 across columns A:C give three one-row merges, A2:C2, A3:C3 and A4:C4.
  if (across) {
    for (std::int32_t r = area.row1; r <= area.row2; ++r) blocks.push_back({r, area.col1, r, area.col2});
  } else {
    blocks.push_back(area);
  }
  // Every merge touching the area is dropped first, even one reaching outside it.
  std::erase_if(s.merged, [&](const Area& m) { return m.Intersects(area); });
  for (const Area& b : blocks) {
    // One-cell blocks are skipped, so merging a single column across only unmerges.
    if (b.CellCount() < 2) continue;
    // Only the first cell's value stays, as the host keeps it.
    for (std::int32_t c = b.col1; c <= std::min(b.col2, s.ColumnSlots()); ++c) {
      for (std::int32_t r = b.row1; r <= std::min(b.row2, static_cast<std::int32_t>(s.Column(c).size())); ++r) {
        if (r == b.row1 && c == b.col1) continue;
        const embedded::Cell& cell = s.At(r, c);
        if (!cell.HasValue() && !cell.HasFormula()) continue;
        // The formula is removed through the sheet before the cell is blanked, and the style is
        // read from the record as it stands after that removal.
        if (cell.HasFormula()) s.RemoveFormula(r, c);
        const StyleId style = s.At(r, c).style;
        s.Slot(r, c) = embedded::Cell::Blank(style);
      }
    }
    s.merged.push_back(b);
  }
  // Runs over the whole area even when no value was dropped.
  Changed(area);
}

void EmbeddedWorksheet::UnMerge(const Area& area) {
  Sheet& s = Model();
  const std::size_t before = s.merged.size();
  // Removes every merge that touches the area, including ones reaching outside it.
  std::erase_if(s.merged, [&](const Area& m) { return m.Intersects(area); });
  if (s.merged.size() != before) s.Parent().saved = false;
}

std::optional<Area> EmbeddedWorksheet::MergeArea(std::int32_t row, std::int32_t col) const {
  for (const Area& m : Model().merged) {
    // Returns the first merge in the list that contains the cell.
    if (m.Contains(row, col)) return m;
  }
  return std::nullopt;
}

}  // namespace tf::embedded
