#include "hosts/embedded/CellCopier.h"

#include <algorithm>
#include <unordered_map>

#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {
bool SameBook(const Sheet& a, const Sheet& b) { return &a.Parent() == &b.Parent(); }

struct Snapshot {
  Cell cell;
  std::string text;  // String cells: the text, for another workbook's pool
  bool hasFormula = false;
  Formula formula;
  bool hasComment = false;
  Comment comment;
};
}  // namespace

StyleId TranslateStyle(const Sheet& src, StyleId id, Sheet& dst) {
  if (SameBook(src, dst) || id == 0) return id;
  const StylePool& from = src.Parent().styles;
  StylePool& to = dst.Parent().styles;
  CellStyle style = from.Get(id);
  style.numberFormat = to.InternFormat(from.FormatCode(style.numberFormat));
  return to.Intern(style);
}

Area CopyCells(const Sheet& src, const Area& from, Sheet& dst, std::int32_t destRow, std::int32_t destCol,
               host::PasteType what, const TranslateFormula& translate) {
  using PT = host::PasteType;
  const std::int32_t dr = destRow - from.row1;
  const std::int32_t dc = destCol - from.col1;
  const Area to{destRow, destCol, destRow + from.RowCount() - 1, destCol + from.ColCount() - 1};

  const bool values = what == PT::All || what == PT::Values || what == PT::Formulas || what == PT::ValuesAndNumberFormats ||
                      what == PT::AllExceptBorders;
  const bool formulas = what == PT::All || what == PT::Formulas || what == PT::AllExceptBorders;
  const bool formats = what == PT::All || what == PT::Formats || what == PT::AllExceptBorders;
  const bool numberFormats = what == PT::ValuesAndNumberFormats;
  const bool comments = what == PT::All || what == PT::Comments || what == PT::AllExceptBorders;
  const bool widths = what == PT::ColumnWidths || (what == PT::All && from.IsEntireColumns());

  // Only rows that either sheet stores can differ from empty; below them both are empty.
  std::int32_t srcLast = 0, dstLast = 0;
  for (std::int32_t c = from.col1; c <= std::min(from.col2, src.ColumnSlots()); ++c) {
    srcLast = std::max(srcLast, static_cast<std::int32_t>(src.Column(c).size()));
  }
  for (std::int32_t c = to.col1; c <= std::min(to.col2, dst.ColumnSlots()); ++c) {
    dstLast = std::max(dstLast, static_cast<std::int32_t>(dst.Column(c).size()) - dr);
  }
  const std::int32_t lastRow = std::min(from.row2, std::max(srcLast, dstLast));
  const std::int32_t lastCol = std::min(from.col2, std::max(src.ColumnSlots(), dst.ColumnSlots() - dc));

  std::vector<Snapshot> snap;
  const std::int32_t rows = std::max(0, lastRow - from.row1 + 1);
  const std::int32_t cols = std::max(0, lastCol - from.col1 + 1);
  snap.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (std::int32_t c = 0; c < cols; ++c) {
    for (std::int32_t r = 0; r < rows; ++r) {
      Snapshot& s = snap[static_cast<std::size_t>(c) * rows + r];
      const std::int32_t row = from.row1 + r, col = from.col1 + c;
      s.cell = src.At(row, col);
      if (s.cell.kind == CellKind::String) s.text = std::string(src.TextOf(s.cell));
      if (const Formula* f = src.FindFormula(row, col)) {
        s.hasFormula = true;
        s.formula = *f;
      }
      if (comments) {
        auto it = src.comments.find(CellPos{row, col});
        if (it != src.comments.end()) {
          s.hasComment = true;
          s.comment = it->second;
        }
      }
    }
  }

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

  for (std::int32_t c = 0; c < cols && (values || formats || numberFormats); ++c) {
    for (std::int32_t r = 0; r < rows; ++r) {
      const Snapshot& s = snap[static_cast<std::size_t>(c) * rows + r];
      const std::int32_t row = to.row1 + r, col = to.col1 + c;
      const Cell& existing = dst.At(row, col);
      if (s.cell.kind == CellKind::None && existing.kind == CellKind::None) continue;
      Cell out = existing;
      if (values) {
        if (existing.HasFormula()) dst.RemoveFormula(row, col);
        out = dst.At(row, col);
        const StyleId keep = out.style;
        out = s.cell;
        out.flags = 0;
        out.style = keep;
        if (s.cell.kind == CellKind::String) out.string = strings.Intern(s.text);
        if (out.kind == CellKind::None && keep != 0) out.kind = CellKind::Blank;
      }
      if (formats) out.style = mapStyle(s.cell.style);
      if (numberFormats) {
        // Values with number formats: the target keeps its style but takes the number format.
        const StyleId target = out.style;
        const std::string& code = src.Parent().styles.NumberFormatOf(s.cell.style);
        const auto key = (static_cast<std::uint64_t>(target) << 32) | s.cell.style;
        auto it = numberFormatMap.find(key);
        if (it == numberFormatMap.end()) {
          CellStyle st = dst.Parent().styles.Get(target);
          st.numberFormat = dst.Parent().styles.InternFormat(code);
          it = numberFormatMap.emplace(key, dst.Parent().styles.Intern(st)).first;
        }
        out.style = it->second;
      }
      if (out.kind == CellKind::None && out.style != 0) out.kind = CellKind::Blank;
      if (out.kind == CellKind::Blank && out.style == 0 && !out.HasFormula()) out.kind = CellKind::None;
      dst.Slot(row, col) = out;
      if (values && formulas && s.hasFormula) {
        const std::string text = translate ? translate(s.formula.text, dr, dc) : s.formula.text;
        dst.SetFormula(row, col, text, s.formula.cached);
      }
    }
  }

  if (comments) {
    for (std::int32_t c = 0; c < cols; ++c) {
      for (std::int32_t r = 0; r < rows; ++r) {
        const Snapshot& s = snap[static_cast<std::size_t>(c) * rows + r];
        const CellPos p{to.row1 + r, to.col1 + c};
        if (s.hasComment) dst.comments[p] = s.comment;
        else if (what == PT::Comments || what == PT::All) dst.comments.erase(p);
      }
    }
  }

  // Links go with everything pasted, as the host pastes them: those of the source block land
  // moved by the offset, and those the block covers in the target give way.
  if (what == PT::All || what == PT::AllExceptBorders) {
    std::vector<Hyperlink> links;
    for (const Hyperlink& h : src.hyperlinks) {
      if (!from.Contains(h.area)) continue;
      Hyperlink moved = h;
      moved.area = Area{h.area.row1 + dr, h.area.col1 + dc, h.area.row2 + dr, h.area.col2 + dc};
      links.push_back(std::move(moved));
    }
    std::erase_if(dst.hyperlinks, [&](const Hyperlink& h) { return to.Contains(h.area); });
    dst.hyperlinks.insert(dst.hyperlinks.end(), links.begin(), links.end());
  }

  if (formats || what == PT::All) {
    std::vector<Area> merges;
    for (const Area& m : src.merged) {
      if (from.Contains(m)) merges.push_back(Area{m.row1 + dr, m.col1 + dc, m.row2 + dr, m.col2 + dc});
    }
    std::erase_if(dst.merged, [&](const Area& m) { return m.Intersects(to); });
    dst.merged.insert(dst.merged.end(), merges.begin(), merges.end());
  }

  if (widths) {
    for (std::int32_t c = from.col1; c <= std::min(from.col2, std::max(src.ColSlots(), dst.ColSlots() - dc)); ++c) {
      const ColInfo& in = src.Col(c);
      ColInfo& out = dst.MutableCol(c + dc);
      out.width = in.width;
      out.customWidth = in.customWidth;
    }
  }
  if (what == PT::All && from.IsEntireRows()) {
    for (std::int32_t r = from.row1; r <= std::min(from.row2, src.RowSlots()); ++r) {
      const RowInfo& in = src.Row(r);
      RowInfo& out = dst.MutableRow(r + dr);
      out.height = in.height;
      out.customHeight = in.customHeight;
    }
  }
  dst.Trim();
  return to;
}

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
  dst.formulas = src.formulas;
  dst.comments = src.comments;
  dst.hyperlinks = src.hyperlinks;
  dst.merged = src.merged;
  dst.autoFilter = src.autoFilter;
  dst.conditionalFormats = src.conditionalFormats;
  dst.view = src.view;
  dst.view.tabSelected = false;
  dst.page = src.page;
  dst.protection = src.protection;
  dst.tabColor = src.tabColor;
}

}  // namespace tf::embedded
