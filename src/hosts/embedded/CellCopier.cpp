/*
 * Copies cells between sheets of the embedded engine, in one workbook or across two. CopyCells
 * pastes a block by paste type: it first snapshots the source cells column by column, with texts,
 * formulas and comments kept aside in Extras, then writes records, styles and formulas, then
 * comments, hyperlinks, merges, widths and heights, and trims the target. CopySheetContents
 * replaces a whole sheet's contents. Across workbooks, string ids are re-interned in the target's
 * pool and style ids go through TranslateStyle, since both index the owning workbook's pools.
 */
#include "hosts/embedded/CellCopier.h"

#include <algorithm>
#include <unordered_map>

#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {
// Two sheets share pools only when they have the same parent workbook.
bool SameBook(const Sheet& a, const Sheet& b) { return &a.Parent() == &b.Parent(); }

// What a copied cell carries besides its record, kept apart so that the snapshot of a large
// block is 16 bytes a cell: its text for another workbook's pool, its formula, its comment.
struct Extra {
  // Extras are appended in snapshot order, so at rises strictly and extraOf can walk them with one
  // cursor.
  std::size_t at = 0;  // the snapshot index of the cell
  std::string text;
  bool hasFormula = false;
  Formula formula;
  bool hasComment = false;
  Comment comment;
};
}  // namespace

StyleId TranslateStyle(const Sheet& src, StyleId id, Sheet& dst) {
  // Within one workbook, or for the default style 0, the id is valid as it is.
  if (SameBook(src, dst) || id == 0) return id;
  const StylePool& from = src.Parent().styles;
  StylePool& to = dst.Parent().styles;
  CellStyle style = from.Get(id);
  // The number format is an index into the source pool, so its code is re-interned in the target
  // before the style itself is interned.
  style.numberFormat = to.InternFormat(from.FormatCode(style.numberFormat));
  return to.Intern(style);
}

Area CopyCells(const Sheet& src, const Area& from, Sheet& dst, std::int32_t destRow, std::int32_t destCol,
               host::PasteType what, const TranslateFormula& translate) {
  using PT = host::PasteType;
  // Offsets from source positions to target ones; they can be negative.
  const std::int32_t dr = destRow - from.row1;
  const std::int32_t dc = destCol - from.col1;
  const Area to{destRow, destCol, destRow + from.RowCount() - 1, destCol + from.ColCount() - 1};

  // Each paste type becomes flags; Formulas also sets values, since formulas are written only
  // where values are.
  const bool values = what == PT::All || what == PT::Values || what == PT::Formulas || what == PT::ValuesAndNumberFormats ||
                      what == PT::AllExceptBorders;
  const bool formulas = what == PT::All || what == PT::Formulas || what == PT::AllExceptBorders;
  const bool formats = what == PT::All || what == PT::Formats || what == PT::AllExceptBorders;
  const bool numberFormats = what == PT::ValuesAndNumberFormats;
  const bool comments = what == PT::All || what == PT::Comments || what == PT::AllExceptBorders;
  // Column widths go along with All only when whole columns are copied.
  const bool widths = what == PT::ColumnWidths || (what == PT::All && from.IsEntireColumns());

  // Only rows that either sheet stores can differ from empty; below them both are empty.
  std::int32_t srcLast = 0, dstLast = 0;
  for (std::int32_t c = from.col1; c <= std::min(from.col2, src.ColumnSlots()); ++c) {
    srcLast = std::max(srcLast, static_cast<std::int32_t>(src.Column(c).size()));
  }
  for (std::int32_t c = to.col1; c <= std::min(to.col2, dst.ColumnSlots()); ++c) {
    // dstLast is in source row terms: a target column holding 30 rows with dr 5 gives 25.
    dstLast = std::max(dstLast, static_cast<std::int32_t>(dst.Column(c).size()) - dr);
  }
  // Example: copying whole columns where the source stores 10 rows and the target 25 in source
  // terms gives lastRow 25; rows beyond it are empty on both sides and are skipped.
  const std::int32_t lastRow = std::min(from.row2, std::max(srcLast, dstLast));
  // lastCol is bounded the same way, by the column slots each sheet stores.
  const std::int32_t lastCol = std::min(from.col2, std::max(src.ColumnSlots(), dst.ColumnSlots() - dc));

  // The block is taken first, so that a copy onto itself or an overlapping place reads the
  // cells as they were. Extras come in the order of the cells.
  const bool same = SameBook(src, dst);
  const std::int32_t rows = std::max(0, lastRow - from.row1 + 1);
  const std::int32_t cols = std::max(0, lastCol - from.col1 + 1);
  // Column-major: cell (r, c) of the block sits at c * rows + r. Slots past a column's stored rows
  // stay default None cells.
  std::vector<Cell> snap(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  std::vector<Extra> extras;
  const bool anyFormula = !src.formulas.empty() || !src.sharedFormulas.empty();
  const bool anyComment = comments && !src.comments.empty();
  for (std::int32_t c = 0; c < cols; ++c) {
    const std::int32_t col = from.col1 + c;
    const std::vector<Cell>* column = col <= src.ColumnSlots() ? &src.Column(col) : nullptr;
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::size_t i = static_cast<std::size_t>(c) * rows + r;
      const std::int32_t row = from.row1 + r;
      if (column == nullptr || row > static_cast<std::int32_t>(column->size())) continue;
      const Cell& cell = (*column)[static_cast<std::size_t>(row - 1)];
      snap[i] = cell;
      const bool text = !same && cell.kind == CellKind::String;
      // FindFormula is skipped when the source has no formulas at all.
      const Formula* f = anyFormula ? src.FindFormula(row, col) : nullptr;
      Formula shared;
      // A shared formula is not in the formula map, so its text and cached value are built into a
      // local Formula and f points there.
      if (anyFormula && cell.HasSharedFormula()) {
        shared.text = src.FormulaText(row, col);
        shared.cached = src.FormulaCached(row, col);
        f = &shared;
      }
      auto comment = anyComment ? src.comments.find(CellPos{row, col}) : src.comments.end();
      // Only cells with a text for another workbook, a formula or a comment get an Extra.
      if (!text && f == nullptr && comment == src.comments.end()) continue;
      Extra& e = extras.emplace_back();
      e.at = i;
      if (text) e.text = std::string(src.TextOf(cell));
      if (f != nullptr) {
        e.hasFormula = true;
        e.formula = *f;
      }
      if (comment != src.comments.end()) {
        e.hasComment = true;
        e.comment = comment->second;
      }
    }
  }
  // The cursor only moves forward, so lookups must come in ascending index order, as the write
  // loop makes them.
  auto extraOf = [&](std::size_t i, std::size_t& cursor) -> const Extra* {
    while (cursor < extras.size() && extras[cursor].at < i) ++cursor;
    return cursor < extras.size() && extras[cursor].at == i ? &extras[cursor] : nullptr;
  };

  // Each source style is translated once per call.
  std::unordered_map<StyleId, StyleId> styleMap;
  const auto mapStyle = [&](StyleId id) {
    auto it = styleMap.find(id);
    if (it != styleMap.end()) return it->second;
    const StyleId out = TranslateStyle(src, id, dst);
    styleMap.emplace(id, out);
    return out;
  };
  std::unordered_map<std::uint64_t, StyleId> numberFormatMap;
  StringPool& strings = dst.Parent().strings;

  std::size_t cursor = 0;
  // With none of values, formats or number formats the whole cell pass is skipped, as for Comments
  // or ColumnWidths.
  for (std::int32_t c = 0; c < cols && (values || formats || numberFormats); ++c) {
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::size_t i = static_cast<std::size_t>(c) * rows + r;
      const Cell& source = snap[i];
      const Extra* extra = extraOf(i, cursor);
      const std::int32_t row = to.row1 + r, col = to.col1 + c;
      const Cell& existing = dst.At(row, col);
      // A slot empty on both sides has nothing to change.
      if (source.kind == CellKind::None && existing.kind == CellKind::None) continue;
      Cell out = existing;
      if (values) {
        // The target's formula is removed first and the slot read again, so out starts from the
        // record without that formula.
        if (existing.HasFormula()) dst.RemoveFormula(row, col);
        out = dst.At(row, col);
        const StyleId keep = out.style;
        // The source record replaces the value, but its flags are cleared and the target style
        // kept; a formula is set again below through SetFormula.
        out = source;
        out.flags = 0;
        out.style = keep;
        // Texts are shared by the workbook's pool: the id holds within the same workbook.
        if (source.kind == CellKind::String && !same) out.string = strings.Intern(extra != nullptr ? extra->text : std::string());
        // A valueless source over a styled target becomes Blank so that the style still counts.
        if (out.kind == CellKind::None && keep != 0) out.kind = CellKind::Blank;
      }
      if (formats) out.style = mapStyle(source.style);
      if (numberFormats) {
        // Values with number formats: the target keeps its style but takes the number format.
        const StyleId target = out.style;
        const std::string& code = src.Parent().styles.NumberFormatOf(source.style);
        // The key puts the target style in the high 32 bits and the source style in the low ones,
        // so each pair interns its style once.
        const auto key = (static_cast<std::uint64_t>(target) << 32) | source.style;
        auto it = numberFormatMap.find(key);
        if (it == numberFormatMap.end()) {
          CellStyle st = dst.Parent().styles.Get(target);
          st.numberFormat = dst.Parent().styles.InternFormat(code);
          it = numberFormatMap.emplace(key, dst.Parent().styles.Intern(st)).first;
        }
        out.style = it->second;
      }
      // A styled empty slot is Blank; a Blank with the default style and no formula flag goes back
      // to None.
      if (out.kind == CellKind::None && out.style != 0) out.kind = CellKind::Blank;
      if (out.kind == CellKind::Blank && out.style == 0 && !out.HasFormula()) out.kind = CellKind::None;
      dst.Slot(row, col) = out;
      if (values && formulas && extra != nullptr && extra->hasFormula) {
        // translate, when given, rewrites the formula text by the offset; otherwise the text goes
        // over unchanged.
        const std::string text = translate ? translate(extra->formula.text, dr, dc) : extra->formula.text;
        dst.SetFormula(row, col, text, extra->formula.cached);
      }
    }
  }

  if (comments) {
    // Only Comments and All clear the target's comments first; AllExceptBorders adds over existing
    // ones. The cleared block is rows by cols of the snapshot, which can be smaller than to.
    const bool clear = what == PT::Comments || what == PT::All;
    if (clear) {
      std::erase_if(dst.comments, [&](const auto& entry) {
        const CellPos& p = entry.first;
        return p.row >= to.row1 && p.row < to.row1 + rows && p.col >= to.col1 && p.col < to.col1 + cols;
      });
    }
    for (const Extra& e : extras) {
      if (!e.hasComment) continue;
      // The snapshot index is turned back into column and row: with rows 4, index 9 is column 2,
      // row 1, both 0-based.
      const auto c = static_cast<std::int32_t>(e.at / static_cast<std::size_t>(rows));
      const auto r = static_cast<std::int32_t>(e.at % static_cast<std::size_t>(rows));
      dst.comments[CellPos{to.row1 + r, to.col1 + c}] = e.comment;
    }
  }

  // Links go with everything pasted, as the host pastes them: those of the source block land
  // moved by the offset, and those the block covers in the target give way.
  if (what == PT::All || what == PT::AllExceptBorders) {
    std::vector<Hyperlink> links;
    for (const Hyperlink& h : src.hyperlinks) {
      // Only links wholly inside the source block are copied.
      if (!from.Contains(h.area)) continue;
      Hyperlink moved = h;
      moved.area = Area{h.area.row1 + dr, h.area.col1 + dc, h.area.row2 + dr, h.area.col2 + dc};
      links.push_back(std::move(moved));
    }
    // Target links wholly inside the pasted area are removed; links only partly covered stay.
    std::erase_if(dst.hyperlinks, [&](const Hyperlink& h) { return to.Contains(h.area); });
    dst.hyperlinks.insert(dst.hyperlinks.end(), links.begin(), links.end());
  }

  if (formats || what == PT::All) {
    std::vector<Area> merges;
    for (const Area& m : src.merged) {
      // A merge is copied only when wholly inside the source block, while any target merge
      // touching the pasted area is removed.
      if (from.Contains(m)) merges.push_back(Area{m.row1 + dr, m.col1 + dc, m.row2 + dr, m.col2 + dc});
    }
    std::erase_if(dst.merged, [&](const Area& m) { return m.Intersects(to); });
    dst.merged.insert(dst.merged.end(), merges.begin(), merges.end());
  }

  if (widths) {
    // Widths are copied only up to the columns either sheet stores, and land at the shifted
    // column.
    for (std::int32_t c = from.col1; c <= std::min(from.col2, std::max(src.ColSlots(), dst.ColSlots() - dc)); ++c) {
      const ColInfo& in = src.Col(c);
      ColInfo& out = dst.MutableCol(c + dc);
      out.width = in.width;
      out.customWidth = in.customWidth;
    }
  }
  if (what == PT::All && from.IsEntireRows()) {
    // Row heights go with All only when whole rows are copied, up to the rows the source stores.
    for (std::int32_t r = from.row1; r <= std::min(from.row2, src.RowSlots()); ++r) {
      const RowInfo& in = src.Row(r);
      RowInfo& out = dst.MutableRow(r + dr);
      out.height = in.height;
      out.customHeight = in.customHeight;
    }
  }
  // Trim runs last, after every write above.
  dst.Trim();
  return to;
}

// Everything assigned below comes from src; string and style ids inside are remapped only when the
// workbooks differ.
void CopySheetContents(const Sheet& src, Sheet& dst) {
  const bool same = SameBook(src, dst);
  std::unordered_map<StyleId, StyleId> styleMap;
  const auto mapStyle = [&](StyleId id) {
    if (same || id == 0) return id;
    auto it = styleMap.find(id);
    if (it != styleMap.end()) return it->second;
    const StyleId out = TranslateStyle(src, id, dst);
    styleMap.emplace(id, out);
    return out;
  };
  auto& dstCols = dst.Columns();
  // Columns are copied as records; across workbooks their string and style ids are then remapped
  // in place.
  dstCols.assign(src.Columns().begin(), src.Columns().end());
  if (!same) {
    StringPool& strings = dst.Parent().strings;
    for (auto& column : dstCols) {
      for (Cell& c : column) {
        if (c.kind == CellKind::String) c.string = strings.Intern(src.Parent().strings.Get(c.string));
        c.style = mapStyle(c.style);
      }
    }
  }
  dst.RowInfos() = src.RowInfos();
  dst.ColInfos() = src.ColInfos();
  for (auto& r : dst.RowInfos()) r.style = mapStyle(r.style);
  for (auto& c : dst.ColInfos()) c.style = mapStyle(c.style);
  dst.blankRuns = src.blankRuns;
  for (auto& [row, run] : dst.blankRuns) run.style = mapStyle(run.style);
  dst.defaultRowHeight = src.defaultRowHeight;
  dst.defaultColWidth = src.defaultColWidth;
  // Formulas and comments are copied unchanged, with no reference translation.
  dst.formulas = src.formulas;
  dst.sharedFormulas = src.sharedFormulas;
  dst.comments = src.comments;
  dst.hyperlinks = src.hyperlinks;
  dst.merged = src.merged;
  dst.autoFilter = src.autoFilter;
  dst.conditionalFormats = src.conditionalFormats;
  dst.charts = src.charts;
  if (&src.Parent() != &dst.Parent()) {
    // Series on other sheets of the source workbook have nothing to refer to in the new one.
    for (ChartPart& chart : dst.charts) {
      std::erase_if(chart.series, [](const ChartSeriesPart& series) { return series.sheetId != 0; });
    }
    // A chart left with no series is dropped.
    std::erase_if(dst.charts, [](const ChartPart& chart) { return chart.series.empty(); });
  }
  dst.pivotTables = src.pivotTables;
  dst.view = src.view;
  // The copy is not marked as a selected tab.
  dst.view.tabSelected = false;
  dst.page = src.page;
  dst.protection = src.protection;
  dst.tabColor = src.tabColor;
}

}  // namespace tf::embedded
