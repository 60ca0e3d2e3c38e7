// EmbeddedWorksheet: cell search (SpecialCells, Find, Replace, End, CurrentRegion).
#include "hosts/embedded/EmbeddedWorksheet.h"

#include <algorithm>
#include <regex>

#include "addin/host/HostError.h"
#include "base/Text.h"
#include "hosts/embedded/AreaBuilder.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/CellText.h"
#include "hosts/embedded/CellWriter.h"
#include "hosts/embedded/FilterCriteria.h"

namespace tf::embedded {

using host::Area;
using host::HostError;
using host::StyleProperty;

// ---- SpecialCells, Find, Replace, End, CurrentRegion ----------------------------------------

std::vector<Area> EmbeddedWorksheet::SpecialCells(const Area& area, host::SpecialCellType type,
                                                  std::int32_t valueTypes) const {
  const Sheet& s = Model();
  using T = host::SpecialCellType;
  const Area used = s.UsedArea();
  // A single-cell area stands for the whole used range, for every type except LastCell and
  // Visible.
  const bool single = area.row1 == area.row2 && area.col1 == area.col2;
  // LastCell combines the used area's last row and last column, whatever area is passed; that cell
  // may itself be empty.
  if (type == T::LastCell) return {Area::Cell(used.row2, used.col2)};

  if (type == T::Visible) {
    // Visible cells need not be used ones: runs of shown rows times runs of shown columns.
    const Area a = single ? used : area;
    std::vector<std::pair<std::int32_t, std::int32_t>> rowRuns, colRuns;
    // Builds the runs of shown indexes. Indexes past the stored slots count as shown. With first
    // 1, last 10, stored 4 and index 3 hidden, the runs are (1,2) and (4,10). If index 4 is hidden
    // instead, the runs are (1,3) and (5,10).
    const auto runs = [](std::int32_t first, std::int32_t last, std::int32_t stored, auto hidden, auto& out) {
      std::int32_t start = -1;
      for (std::int32_t i = first; i <= std::min(last, stored); ++i) {
        if (!hidden(i)) {
          if (start < 0) start = i;
        } else if (start >= 0) {
          out.emplace_back(start, i - 1);
          start = -1;
        }
      }
      if (last > stored) {
        if (start < 0) start = std::max(first, stored + 1);
        out.emplace_back(start, last);
      } else if (start >= 0) {
        out.emplace_back(start, last);
      }
    };
    runs(a.row1, a.row2, s.RowSlots(), [&](std::int32_t r) { return s.IsRowHidden(r); }, rowRuns);
    runs(a.col1, a.col2, s.ColSlots(), [&](std::int32_t c) { return s.IsColumnHidden(c); }, colRuns);
    std::vector<Area> out;
    for (const auto& rr : rowRuns) {
      // Every row run is paired with every column run, so 2 row runs and 3 column runs give 6
      // areas.
      for (const auto& cc : colRuns) out.push_back({rr.first, cc.first, rr.second, cc.second});
    }
    // When all rows or all columns are hidden, no pair exists and the call throws.
    if (out.empty()) throw HostError("No cells were found.");
    return out;
  }

  // Other kinds look only at the used range, as the host does; one cell means the whole sheet.
  const Area a = single ? used : (area.Intersects(used) ? area.Intersect(used) : Area{});
  // An area outside the used range throws here, so the empty Area set just above is never scanned.
  if (!single && !area.Intersects(used)) throw HostError("No cells were found.");
  // On a sheet with no used cells, only Blanks goes on to scan.
  if (!s.HasUsedCells() && type != T::Blanks) throw HostError("No cells were found.");
  // The bits of valueTypes select which constant kinds count. Any kind other than these four never
  // counts.
  const auto wanted = [&](const embedded::Cell& cell) {
    switch (cell.kind) {
      case CellKind::Number: return (valueTypes & host::kSpecialNumbers) != 0;
      case CellKind::String: return (valueTypes & host::kSpecialTextValues) != 0;
      case CellKind::Boolean: return (valueTypes & host::kSpecialLogical) != 0;
      case CellKind::Error: return (valueTypes & host::kSpecialErrors) != 0;
      default: return false;
    }
  };
  AreaBuilder builder;
  for (std::int32_t c = a.col1; c <= a.col2; ++c) {
    std::int32_t start = -1;
    // The loop runs one row past the block so that a run reaching the bottom is closed. Hits at
    // rows 3 to 5 of a block ending at row 5 are added as (c, 3, 5) when r is 6.
    for (std::int32_t r = a.row1; r <= a.row2 + 1; ++r) {
      bool hit = false;
      if (r <= a.row2) {
        const embedded::Cell& cell = s.At(r, c);
        switch (type) {
          case T::Blanks: hit = !cell.HasValue() && !cell.HasFormula(); break;
          case T::Constants: hit = cell.HasValue() && !cell.HasFormula() && wanted(cell); break;
          // A formula cell with no value counts whatever valueTypes is.
          case T::Formulas: hit = cell.HasFormula() && (wanted(cell) || !cell.HasValue()); break;
          case T::Comments: hit = s.comments.count(CellPos{r, c}) > 0; break;
          // Both condition types are treated alike: a hit is any cell lying in any conditional
          // format's areas.
          case T::AllFormatConditions:
          case T::SameFormatConditions:
            hit = std::any_of(s.conditionalFormats.begin(), s.conditionalFormats.end(), [&](const ConditionalFormat& cf) {
              return std::any_of(cf.areas.begin(), cf.areas.end(), [&](const Area& x) { return x.Contains(r, c); });
            });
            break;
          default: break;
        }
      }
      if (hit && start < 0) start = r;
      if (!hit && start >= 0) {
        builder.Add(c, start, r - 1);
        start = -1;
      }
    }
  }
  // Each column's runs were added column by column. An empty result throws, just as in the other
  // cases.
  std::vector<Area> out = builder.Finish();
  if (out.empty()) throw HostError("No cells were found.");
  return out;
}

namespace {
// Returns the text a search looks at: the cell's comment, its formula or constant as entered, or
// its displayed value.
std::string SearchText(const Sheet& s, std::int32_t r, std::int32_t c, host::FindLookIn lookIn) {
  switch (lookIn) {
    case host::FindLookIn::Comments: {
      auto it = s.comments.find(CellPos{r, c});
      return it == s.comments.end() ? std::string() : it->second.text;
    }
    case host::FindLookIn::Formulas: {
      const embedded::Cell& cell = s.At(r, c);
      if (cell.HasFormula()) return s.FormulaText(r, c);
      return ConstantFormulaText(s.ValueOf(cell), s.Parent().styles.NumberFormatOf(cell.style));
    }
    default: {
      const embedded::Cell& cell = s.At(r, c);
      // A cell without a value gives an empty text, and TextMatches rejects empty text.
      if (!cell.HasValue()) return std::string();
      return DisplayText(s.ValueOf(cell), s.Parent().styles.NumberFormatOf(cell.style));
    }
  }
}

bool TextMatches(const std::string& what, const std::string& text, host::LookAt lookAt, bool matchCase) {
  if (text.empty()) return false;
  // A part match wraps the pattern in stars, so "ab" becomes "*ab*". Empty cell text never
  // matches, not even the pattern "*".
  const std::string pattern = lookAt == host::LookAt::Whole ? what : "*" + what + "*";
  return WildcardMatch(pattern, text, !matchCase);
}

// A search pattern with the host's wildcards as a regular expression.
std::regex WildcardRegex(const std::string& what, bool matchCase) {
  std::string re;
  for (std::size_t i = 0; i < what.size(); ++i) {
    const char c = what[i];
    // A tilde makes the next character literal, so "~*" becomes "\*". A tilde at the very end is
    // kept as a literal tilde.
    if (c == '~' && i + 1 < what.size()) {
      re += '\\';
      re += what[++i];
    } else if (c == '*') {
      re += ".*";
    } else if (c == '?') {
      re += ".";
    } else if (std::string_view("\\^$.|+()[]{}").find(c) != std::string_view::npos) {
      re += '\\';
      re += c;
    } else {
      re += c;
    }
  }
  auto flags = std::regex::ECMAScript;
  if (!matchCase) flags |= std::regex::icase;
  return std::regex(re, flags);
}
}  // namespace

// Walks the area clipped to the used range in a circle from the "after" cell. It returns the first
// cell whose search text matches, or nothing; each cell is visited at most once, and the after
// cell itself is visited last.
std::optional<CellRef> EmbeddedWorksheet::Find(const Area& area, const std::string& what,
                                               const host::FindOptions& options) const {
  const Sheet& s = Model();
  if (what.empty()) return std::nullopt;
  const Area used = s.UsedArea();
  if (!area.Intersects(used)) return std::nullopt;
  const Area a = area.Intersect(used);
  const bool byRows = options.order == host::SearchOrder::ByRows;
  const std::int64_t rows = a.RowCount(), cols = a.ColCount(), total = rows * cols;
  // Maps a linear index to a cell. In a 3-by-4 block searched by rows, i = 5 is row1 + 1, col1 +
  // 1; searched by columns, it is row1 + 2, col1 + 1.
  const auto at = [&](std::int64_t i) {
    return byRows ? CellRef{a.row1 + static_cast<std::int32_t>(i / cols), a.col1 + static_cast<std::int32_t>(i % cols)}
                  : CellRef{a.row1 + static_cast<std::int32_t>(i % rows), a.col1 + static_cast<std::int32_t>(i / rows)};
  };
  // Without an after cell, the walk starts from the area's own top-left cell, so a forward search
  // looks at that cell last.
  std::int32_t afterRow = options.hasAfter ? options.afterRow : area.row1;
  std::int32_t afterCol = options.hasAfter ? options.afterCol : area.col1;
  std::int64_t start = -1;
  // An after cell outside the block leaves start at -1 for Next, so index 0 is checked first. For
  // Previous, start is 0, so the last cell is checked first: with 12 cells, k = 1 gives -1, which
  // wraps to 11.
  if (a.Contains(afterRow, afterCol)) {
    start = byRows ? (afterRow - a.row1) * cols + (afterCol - a.col1) : (afterCol - a.col1) * rows + (afterRow - a.row1);
  } else if (options.direction == host::SearchDirection::Previous) {
    start = 0;
  }
  const bool next = options.direction == host::SearchDirection::Next;
  for (std::int64_t k = 1; k <= total; ++k) {
    std::int64_t i = next ? start + k : start - k;
    // Taking the modulus twice keeps negative indexes in range: -1 with 12 cells becomes 11.
    i = ((i % total) + total) % total;
    const CellRef c = at(i);
    if (TextMatches(what, SearchText(s, c.row, c.col, options.lookIn), options.lookAt, options.matchCase)) return c;
  }
  return std::nullopt;
}

// Replaces matches in the formula or constant text of stored cells within the used part of the
// area. It returns whether any cell changed.
bool EmbeddedWorksheet::Replace(const Area& area, const std::string& what, const std::string& replacement,
                                host::LookAt lookAt, bool matchCase) {
  Sheet& s = Model();
  if (what.empty()) return false;
  const Area used = s.UsedArea();
  if (!area.Intersects(used)) return false;
  const Area a = area.Intersect(used);
  // Editability is checked on the clipped area before anything is scanned or written.
  RequireEditable(a, "replace in the cells");
  const std::regex re = WildcardRegex(what, matchCase);
  std::vector<std::pair<CellRef, std::string>> changes;
  // Only stored cells are visited: the column count and each column's length bound the loops.
  for (std::int32_t c = a.col1; c <= std::min(a.col2, s.ColumnSlots()); ++c) {
    for (std::int32_t r = a.row1; r <= std::min(a.row2, static_cast<std::int32_t>(s.Column(c).size())); ++r) {
      const embedded::Cell& cell = s.At(r, c);
      if (!cell.HasValue() && !cell.HasFormula()) continue;
      // The search runs over the formula text, so a replacement can rewrite a formula.
      const std::string text = SearchText(s, r, c, host::FindLookIn::Formulas);
      std::string out;
      if (lookAt == host::LookAt::Whole) {
        // For a whole match, the entire text must match the pattern, and the cell's new text is
        // the replacement exactly.
        if (!std::regex_match(text, re)) continue;
        out = replacement;
      } else {
        // A replacement text is literal: "$" has no meaning in it.
        std::string literal;
        for (char ch : replacement) literal += ch == '$' ? std::string("$$") : std::string(1, ch);
        // Every non-overlapping match is replaced. For text "a-a", what "a" and replacement "b",
        // the result is "b-b".
        out = std::regex_replace(text, re, literal);
        if (out == text) continue;
      }
      changes.push_back({CellRef{r, c}, out});
    }
  }
  // All changes are collected before any cell is written, so the writes cannot affect the scan.
  if (changes.empty()) return false;
  // Entered again as typed input: replaced texts may become numbers, formulas may change.
  CellWriter w(s);
  for (const auto& [pos, text] : changes) {
    const Variant v(text);
    std::string formula;
    if (w.IsFormulaInput(pos.row, pos.col, v)) formula = w.CheckFormula(text);
    // When CheckFormula gives an empty text, the value is written with no formula.
    w.Write(pos.row, pos.col, v, formula.empty() ? nullptr : &formula);
  }
  // The whole clipped area is reported changed, however few cells were replaced.
  Changed(a);
  return true;
}

// Steps from a cell in one direction to the edge of a filled run, or to the next filled cell, or
// to the sheet's edge.
CellRef EmbeddedWorksheet::End(std::int32_t row, std::int32_t col, host::Direction direction) const {
  const Sheet& s = Model();
  std::int32_t dr = 0, dc = 0;
  switch (direction) {
    case host::Direction::Up: dr = -1; break;
    case host::Direction::Down: dr = 1; break;
    case host::Direction::ToLeft: dc = -1; break;
    case host::Direction::ToRight: dc = 1; break;
  }
  const auto filled = [&](std::int32_t r, std::int32_t c) {
    const embedded::Cell& cell = s.At(r, c);
    return cell.HasValue() || cell.HasFormula();
  };
  const auto inside = [&](std::int32_t r, std::int32_t c) { return r >= 1 && r <= kMaxRows && c >= 1 && c <= kMaxCols; };
  // Past every stored cell in the direction of travel there is nothing: go to the edge at once.
  const auto beyond = [&](std::int32_t r, std::int32_t c) {
    if (dr > 0) return c > s.ColumnSlots() || r > static_cast<std::int32_t>(s.Column(c).size());
    if (dc > 0) return c > s.ColumnSlots();
    return false;
  };
  std::int32_t r = row, c = col;
  // At the sheet's edge in the direction of travel, the start cell is returned.
  if (!inside(r + dr, c + dc)) return CellRef{r, c};
  // When the start cell and the next cell are both filled, the walk goes to the run's last filled
  // cell. Moving down from row 2 with rows 1 to 5 filled stops at row 5.
  if (filled(r, c) && filled(r + dr, c + dc)) {
    while (inside(r + dr, c + dc) && filled(r + dr, c + dc)) {
      r += dr;
      c += dc;
    }
    return CellRef{r, c};
  }
  // Otherwise empty cells are skipped until a filled one is found.
  r += dr;
  c += dc;
  while (!filled(r, c)) {
    // Moving down or right, once past the stored cells the walk jumps to the last row or column.
    // Moving up or left, it walks on to the first row or column.
    if (beyond(r, c) || !inside(r + dr, c + dc)) {
      if (dr > 0) r = kMaxRows;
      if (dc > 0) c = kMaxCols;
      if (dr < 0 && !filled(r, c)) r = std::max(1, r);
      return CellRef{r, c};
    }
    r += dr;
    c += dc;
  }
  return CellRef{r, c};
}

// Grows a block from one cell until no filled cell touches its edges, diagonals included. From B2
// with only C3 filled, the result is B2:C3; an isolated cell returns itself.
Area EmbeddedWorksheet::CurrentRegion(std::int32_t row, std::int32_t col) const {
  const Sheet& s = Model();
  const auto filled = [&](std::int32_t r, std::int32_t c) {
    // Cells off the sheet count as empty, so the block never leaves the sheet.
    if (r < 1 || c < 1 || r > kMaxRows || c > kMaxCols) return false;
    const embedded::Cell& cell = s.At(r, c);
    return cell.HasValue() || cell.HasFormula();
  };
  Area a = Area::Cell(row, col);
  // Each pass grows each side by at most one row or column, and passes repeat until one grows
  // nothing.
  for (bool grew = true; grew;) {
    grew = false;
    // Grow by any filled cell touching the block, corners included.
    for (std::int32_t c = a.col1 - 1; c <= a.col2 + 1 && !grew; ++c) {
      if (filled(a.row1 - 1, c)) {
        --a.row1;
        grew = true;
      }
    }
    for (std::int32_t c = a.col1 - 1; c <= a.col2 + 1; ++c) {
      if (filled(a.row2 + 1, c)) {
        ++a.row2;
        grew = true;
        break;
      }
    }
    for (std::int32_t r = a.row1 - 1; r <= a.row2 + 1; ++r) {
      if (filled(r, a.col1 - 1)) {
        --a.col1;
        grew = true;
        break;
      }
    }
    for (std::int32_t r = a.row1 - 1; r <= a.row2 + 1; ++r) {
      if (filled(r, a.col2 + 1)) {
        ++a.col2;
        grew = true;
        break;
      }
    }
  }
  return a;
}

}  // namespace tf::embedded
