/*
 * Writes a sheet's layout through libxlsxwriter, everything but the cell values: column and row
 * sizes, merges, auto-filter, conditional formats, hyperlinks, comments, view, page setup,
 * protection and code name. What libxlsxwriter cannot express goes into the SheetPatch as text and
 * values for the package finisher. Errors from libxlsxwriter calls pass through Check and become
 * warnings on the sheet, so one refused item does not stop the sheet. Write fixes the order: items
 * that refer to areas first, then the rows in rising order with their hyperlinks and comments,
 * then the view, page setup and protection.
 */
#include "hosts/embedded/io/xlsx/SheetWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

#include "base/Address.h"
#include "base/Text.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/xlsx/ColumnWidth.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

namespace {

// Comment texts longer than this are cut to it.
constexpr std::size_t kMaxCellText = 32767;  // characters a cell can hold
// Caps both row heights and the sheet's default height.
constexpr double kMaxRowHeight = 409.5;      // points, the tallest row the format has

}  // namespace

// Never throws: a refused call becomes a warning carrying libxlsxwriter's own message.
void SheetWriter::Check(int error, std::string_view what, std::string_view sheet) {
  const auto e = static_cast<lxw_error>(error);
  if (e == LXW_NO_ERROR) return;
  warnings_.Add(std::string(what) + " could not be written (" + lxw_strerror(e) + ")", sheet);
}

void SheetWriter::WriteHyperlink(const Sheet& sheet, lxw_worksheet* ws, const Hyperlink& h, SheetPatch& patch, std::size_t& written) {
  std::string url;
  if (!h.address.empty()) {
    const std::size_t colon = h.address.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 1;  // not a drive letter
    url = hasScheme ? h.address : "external:" + h.address;
    if (!h.subAddress.empty()) url += "#" + h.subAddress;
  } else {
    // No address means a place within the book, given with libxlsxwriter's "internal:" prefix.
    url = "internal:" + h.subAddress;
  }
  // libxlsxwriter refuses longer addresses (and says so on standard error): check first.
  if (url.size() > 2079) {
    warnings_.Add("hyperlinks with addresses longer than 2,079 characters were not written", sheet.Name());
    return;
  }
  // Counts every link that passes the length check, including ones libxlsxwriter then refuses.
  if (++written > 65530) {
    warnings_.Add("hyperlinks beyond the 65,530 a sheet can hold were not written", sheet.Name());
    return;
  }
  // The link takes the cell's own format, so the cell keeps its look.
  const Cell& cell = sheet.At(h.area.row1, h.area.col1);
  const std::string display = TextForWriter(h.display), tooltip = TextForWriter(h.tooltip);
  const lxw_error e = worksheet_write_url_opt(ws, static_cast<lxw_row_t>(h.area.row1 - 1), static_cast<lxw_col_t>(h.area.col1 - 1),
                                              url.c_str(), formats_.Format(cell.style), display.empty() ? nullptr : display.c_str(),
                                              tooltip.empty() ? nullptr : tooltip.c_str());
  Check(e, "a hyperlink", sheet.Name());
  // libxlsxwriter writes the link on the first cell only. For a link covering more cells, the
  // patch pairs that cell with the whole area for later rewriting.
  if (e == LXW_NO_ERROR && (h.area.row2 != h.area.row1 || h.area.col2 != h.area.col1)) {
    patch.linkRefs.emplace_back(CellAddress(h.area.row1, h.area.col1), AreaRef(h.area));
  }
}

void SheetWriter::WriteComment(const Sheet& sheet, lxw_worksheet* ws, const CellPos& pos, const Comment& comment) {
  lxw_comment_options opts{};
  opts.visible = comment.visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
  // The converted author is kept in pending_, one entry per author name, so the pointer handed
  // over stays backed after this call returns.
  std::string& author = pending_["author:" + comment.author];
  author = TextForWriter(comment.author);
  opts.author = author.empty() ? nullptr : author.data();
  const std::string text = TextForWriter(comment.text.size() > kMaxCellText ? LeftChars(comment.text, kMaxCellText) : comment.text);
  Check(worksheet_write_comment_opt(ws, static_cast<lxw_row_t>(pos.row - 1), static_cast<lxw_col_t>(pos.col - 1), text.c_str(), &opts),
        "a comment", sheet.Name());
}

void SheetWriter::WriteAutoFilter(const Sheet& sheet, lxw_worksheet* ws) {
  const AutoFilter& af = *sheet.autoFilter;
  const Area& a = af.range;
  if (!a.IsValid()) return;
  Check(worksheet_autofilter(ws, static_cast<lxw_row_t>(a.row1 - 1), static_cast<lxw_col_t>(a.col1 - 1),
                             static_cast<lxw_row_t>(a.row2 - 1), static_cast<lxw_col_t>(a.col2 - 1)),
        "the auto-filter", sheet.Name());
  // Reads a leading operator from a criterion. The two-character operators come first in the table
  // so "<=" is not taken as "<". With no operator, the criterion means equal. An empty value after
  // "=" means blanks and after "<>" means non-blanks; ">=5" gives greater-or-equal with "5".
  auto rule = [&](const std::string& criteria, lxw_filter_rule& out, std::string& value) {
    static const std::pair<std::string_view, std::uint8_t> kOps[] = {
        {"<>", LXW_FILTER_CRITERIA_NOT_EQUAL_TO}, {">=", LXW_FILTER_CRITERIA_GREATER_THAN_OR_EQUAL_TO},
        {"<=", LXW_FILTER_CRITERIA_LESS_THAN_OR_EQUAL_TO}, {">", LXW_FILTER_CRITERIA_GREATER_THAN},
        {"<", LXW_FILTER_CRITERIA_LESS_THAN}, {"=", LXW_FILTER_CRITERIA_EQUAL_TO}};
    std::string_view text = criteria;
    out.criteria = LXW_FILTER_CRITERIA_EQUAL_TO;
    for (const auto& [op, code] : kOps) {
      if (text.substr(0, op.size()) == op) {
        out.criteria = code;
        text.remove_prefix(op.size());
        break;
      }
    }
    if (text.empty() && out.criteria == LXW_FILTER_CRITERIA_EQUAL_TO) out.criteria = LXW_FILTER_CRITERIA_BLANKS;
    if (text.empty() && out.criteria == LXW_FILTER_CRITERIA_NOT_EQUAL_TO) out.criteria = LXW_FILTER_CRITERIA_NON_BLANKS;
    value.assign(text);
    // Points into the caller's string, which must outlive the filter call that follows.
    out.value_string = value.data();
    out.value = 0;
  };
  for (const FilterColumn& fc : af.columns) {
    // field counts from 1 within the range, and col is the 0-based sheet column: for a range
    // starting at column C (col1 3), field 2 gives 3, column D.
    const std::int32_t col = a.col1 - 1 + fc.field - 1;
    if (fc.field < 1 || col > a.col2 - 1 || fc.criteria1.empty()) continue;
    // Two plain "=" values joined by op 2 (the OR case below) and without wildcards are written as
    // a list filter of both values.
    const bool equalities = fc.op == 2 && !fc.criteria2.empty() && fc.criteria1.substr(0, 1) == "=" &&
                            fc.criteria2.substr(0, 1) == "=" && fc.criteria1.size() > 1 && fc.criteria2.size() > 1 &&
                            fc.criteria1.find_first_of("*?") == std::string::npos &&
                            fc.criteria2.find_first_of("*?") == std::string::npos;
    if (equalities) {
      std::string v1 = fc.criteria1.substr(1), v2 = fc.criteria2.substr(1);
      // libxlsxwriter's list ends at the null pointer.
      char* list[] = {v1.data(), v2.data(), nullptr};
      Check(worksheet_filter_list(ws, static_cast<lxw_col_t>(col), list), "an auto-filter criterion", sheet.Name());
      continue;
    }
    lxw_filter_rule r1{}, r2{};
    std::string v1, v2;
    rule(fc.criteria1, r1, v1);
    if (fc.criteria2.empty()) {
      Check(worksheet_filter_column(ws, static_cast<lxw_col_t>(col), &r1), "an auto-filter criterion", sheet.Name());
    } else {
      rule(fc.criteria2, r2, v2);
      Check(worksheet_filter_column2(ws, static_cast<lxw_col_t>(col), &r1, &r2, fc.op == 2 ? LXW_FILTER_OR : LXW_FILTER_AND),
            "an auto-filter criterion", sheet.Name());
    }
  }
}

void SheetWriter::WriteConditionalFormats(const Sheet& sheet, lxw_worksheet* ws) {
  std::vector<const ConditionalFormat*> rules;
  for (const ConditionalFormat& cf : sheet.conditionalFormats) {
    if (!cf.areas.empty() && cf.areas.front().IsValid()) rules.push_back(&cf);
  }
  // A stable sort keeps the sheet's own order among rules of equal priority.
  std::stable_sort(rules.begin(), rules.end(), [](const ConditionalFormat* x, const ConditionalFormat* y) { return x->priority < y->priority; });
  for (const ConditionalFormat* cf : rules) {
    lxw_conditional_format spec{};
    std::string f1 = cf->formula1, f2 = cf->formula2;
    if (!f1.empty() && f1.front() == '=') f1.erase(0, 1);
    if (!f2.empty() && f2.front() == '=') f2.erase(0, 1);
    // Both formulas lose a leading "=" and pass through the table plan and AddFuturePrefixes
    // before libxlsxwriter gets them.
    f1 = AddFuturePrefixes(tables_.Plain(f1, &sheet, 0));
    f2 = AddFuturePrefixes(tables_.Plain(f2, &sheet, 0));
    if (cf->type == 2) {
      spec.type = LXW_CONDITIONAL_TYPE_FORMULA;
      spec.value_string = f1.data();
    } else if (cf->type == 1) {
      spec.type = LXW_CONDITIONAL_TYPE_CELL;
      // Indexed by op from 1 to 8; index 0 is unused, and rules with an op outside 1..8 are
      // skipped without a warning.
      static const std::uint8_t kCriteria[] = {0,
                                               LXW_CONDITIONAL_CRITERIA_BETWEEN,
                                               LXW_CONDITIONAL_CRITERIA_NOT_BETWEEN,
                                               LXW_CONDITIONAL_CRITERIA_EQUAL_TO,
                                               LXW_CONDITIONAL_CRITERIA_NOT_EQUAL_TO,
                                               LXW_CONDITIONAL_CRITERIA_GREATER_THAN,
                                               LXW_CONDITIONAL_CRITERIA_LESS_THAN,
                                               LXW_CONDITIONAL_CRITERIA_GREATER_THAN_OR_EQUAL_TO,
                                               LXW_CONDITIONAL_CRITERIA_LESS_THAN_OR_EQUAL_TO};
      if (cf->op < 1 || cf->op > 8) continue;
      spec.criteria = kCriteria[cf->op];
      // Between and not-between need two bounds; with no second formula, the first serves as both.
      if (cf->op <= 2) {
        spec.min_value_string = f1.data();
        spec.max_value_string = f2.empty() ? f1.data() : f2.data();
      } else {
        spec.value_string = f1.data();
      }
    } else {
      warnings_.Add("conditional formats of kinds other than formula and cell-value rules were not written", sheet.Name());
      continue;
    }
    spec.format = formats_.Dxf(cf->format);
    spec.stop_if_true = cf->stopIfTrue ? 1 : 0;
    std::string multi;
    // With several areas, all of them go as a space-separated multi_range, and the first is also
    // given as the range.
    if (cf->areas.size() > 1) {
      for (const Area& a : cf->areas) {
        if (!multi.empty()) multi += ' ';
        multi += AreaRef(a);
      }
      spec.multi_range = multi.data();
    }
    const Area& a = cf->areas.front();
    Check(worksheet_conditional_format_range(ws, static_cast<lxw_row_t>(a.row1 - 1), static_cast<lxw_col_t>(a.col1 - 1),
                                             static_cast<lxw_row_t>(a.row2 - 1), static_cast<lxw_col_t>(a.col2 - 1), &spec),
          "a conditional format", sheet.Name());
  }
}

void SheetWriter::WriteView(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch) {
  const SheetView& v = sheet.view;
  // Frozen splits count rows and columns; the bottom pane's top-left cell is kept at or past the
  // split.
  if (v.frozen && (v.splitRows > 0 || v.splitCols > 0)) {
    worksheet_freeze_panes_opt(ws, static_cast<lxw_row_t>(v.splitRows), static_cast<lxw_col_t>(v.splitCols),
                               static_cast<lxw_row_t>(std::max(v.paneTopLeft.row - 1, v.splitRows)),
                               static_cast<lxw_col_t>(std::max(v.paneTopLeft.col - 1, v.splitCols)), 0);
  } else if (!v.frozen && (v.splitRows > 0 || v.splitCols > 0)) {
    // Split positions are kept in twips as files store them; libxlsxwriter takes points for
    // the row split and characters for the column split and converts them back.
    const double y = v.splitRows > 0 ? std::max(0.0, (v.splitRows - 300) / 20.0) : 0.0;
    // For example, splitRows 900 twips gives (900 - 300) / 20 = 30 points. splitCols 1950 gives 78
    // * 4 / 3 = 104 pixels, then (104 - 5) / 7 ≈ 14.1 characters.
    const double px = v.splitCols > 0 ? std::max(0.0, (v.splitCols - 390) / 20.0 * 4.0 / 3.0) : 0.0;
    const double x = px > 5 ? (px - 5) / 7.0 : px / 12.0;
    worksheet_split_panes_opt(ws, y, x, static_cast<lxw_row_t>(std::max(0, v.paneTopLeft.row - 1)),
                              static_cast<lxw_col_t>(std::max(0, v.paneTopLeft.col - 1)));
  }
  if (!v.selection.empty()) {
    const Area& s = v.selection.front();
    // A selection of A1 alone is skipped.
    if (s.IsValid() && !(s == Area::Cell(1, 1))) {
      worksheet_set_selection(ws, static_cast<lxw_row_t>(s.row1 - 1), static_cast<lxw_col_t>(s.col1 - 1),
                              static_cast<lxw_row_t>(s.row2 - 1), static_cast<lxw_col_t>(s.col2 - 1));
    }
  }
  // Zoom is written only when it is inside 10..400 and not 100.
  if (v.zoom != 100 && v.zoom >= 10 && v.zoom <= 400) worksheet_set_zoom(ws, static_cast<std::uint16_t>(v.zoom));
  if (!v.showGridLines) worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
  if (!v.showZeros) worksheet_hide_zero(ws);
  if (v.rightToLeft) worksheet_right_to_left(ws);
  // View attributes libxlsxwriter lacks collect in viewAttrs, each ending in a space.
  if (v.showFormulas) patch.viewAttrs += "showFormulas=\"1\" ";
  if (!v.showHeadings) patch.viewAttrs += "showRowColHeaders=\"0\" ";
  if (v.showPageBreaks) patch.viewAttrs += "view=\"pageBreakPreview\" ";
  // topLeftCell is written only for a view with neither freeze nor split.
  if (!(v.topLeft == CellPos{1, 1}) && !v.frozen && v.splitRows == 0 && v.splitCols == 0) {
    patch.viewAttrs += XmlAttr("topLeftCell", CellAddress(v.topLeft.row, v.topLeft.col));
  }
  if (sheet.tabColor.kind != Color::Kind::Auto) {
    worksheet_set_tab_color(ws, formats_.LxwColor(sheet.tabColor, ColorRole::Text));
    // libxlsxwriter gets the colour from LxwColor. When the book's theme is kept, the patch
    // replaces it with theme attributes.
    if (sheet.tabColor.kind == Color::Kind::Theme && formats_.KeepsTheme()) patch.tabColor = formats_.ThemeAttrs(sheet.tabColor);
  }
}

void SheetWriter::WritePage(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch) {
  const PageSetup& p = sheet.page;
  worksheet_set_margins(ws, p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin);
  if (p.landscape) worksheet_set_landscape(ws);
  // Paper sizes are written only in 1..255, the range the uint8_t cast can hold.
  if (p.paperSize > 0 && p.paperSize <= 255) worksheet_set_paper(ws, static_cast<std::uint8_t>(p.paperSize));
  if (p.fitToWidth > 0 || p.fitToHeight > 0) {
    // Clamped to 32767 before the 16-bit cast.
    worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(std::min(p.fitToWidth, 32767)), static_cast<std::uint16_t>(std::min(p.fitToHeight, 32767)));
  }
  // Headers and footers are data to us: they go into the part as they are, never through
  // libxlsxwriter, which takes "&G" for a picture it must be given.
  auto text = [](const std::string& held, const std::string& l, const std::string& c, const std::string& r) {
    if (!held.empty()) {
      std::string hl, hc, hr;
      SplitHeaderFooter(held, hl, hc, hr);
      // The held text is kept when it splits into the same three parts, so its own coding
      // survives. Otherwise the parts are joined afresh.
      if (hl == l && hc == c && hr == r) return held;
    }
    return JoinHeaderFooter(l, c, r);
  };
  std::string header = text(p.headerText, p.leftHeader, p.centerHeader, p.rightHeader);
  std::string footer = text(p.footerText, p.leftFooter, p.centerFooter, p.rightFooter);
  for (std::string* t : {&header, &footer}) {
    // Counted in characters, not bytes; an over-long header or footer is dropped whole with a
    // warning.
    if (CharCount(*t) > 255) {
      warnings_.Add("page headers and footers longer than 255 characters were not written", sheet.Name());
      t->clear();
    }
  }
  if (!header.empty() || !footer.empty()) {
    auto element = [](const char* tag, const std::string& t) {
      if (t.empty()) return std::string();
      return std::string("<") + tag + (NeedsPreserve(t) ? " xml:space=\"preserve\">" : ">") + XmlEscape(t) + "</" + tag + ">";
    };
    patch.headerFooter = "<headerFooter>" + element("oddHeader", header) + element("oddFooter", footer) + "</headerFooter>";
  }
  // The header and footer distances belong to the page margins, written whole.
  if (p.headerMargin != 0.3 || p.footerMargin != 0.3) {
    patch.pageMargins = "<pageMargins " + XmlAttr("left", NumberText(p.leftMargin)) + XmlAttr("right", NumberText(p.rightMargin)) +
                        XmlAttr("top", NumberText(p.topMargin)) + XmlAttr("bottom", NumberText(p.bottomMargin)) +
                        XmlAttr("header", NumberText(p.headerMargin)) + XmlAttr("footer", NumberText(p.footerMargin)) + "/>";
  }
  auto breaks = [&](const std::vector<std::int32_t>& in, bool rows) {
    if (in.empty()) return;
    std::vector<lxw_row_t> rowList;
    std::vector<lxw_col_t> colList;
    for (std::int32_t b : in) {
      // A break is given as the first row or column after it, counting from 1, so values below 2
      // have nothing before them. The list is cut to 1023 entries and ended with 0 for
      // libxlsxwriter.
      if (b < 2) continue;
      if (rows) rowList.push_back(static_cast<lxw_row_t>(b - 1));
      else colList.push_back(static_cast<lxw_col_t>(b - 1));
    }
    if (rows && !rowList.empty()) {
      rowList.resize(std::min<std::size_t>(rowList.size(), 1023));
      rowList.push_back(0);
      Check(worksheet_set_h_pagebreaks(ws, rowList.data()), "page breaks", sheet.Name());
    }
    if (!rows && !colList.empty()) {
      colList.resize(std::min<std::size_t>(colList.size(), 1023));
      colList.push_back(0);
      Check(worksheet_set_v_pagebreaks(ws, colList.data()), "page breaks", sheet.Name());
    }
  };
  breaks(p.rowBreaks, true);
  breaks(p.colBreaks, false);
}

void SheetWriter::Write(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch) {
  // Columns: runs of equal attributes.
  const auto& cols = sheet.ColInfos();
  // Groups neighbouring columns with equal attributes into one call, with i and j as 0-based
  // column indexes: if columns 0..4 match, j ends at 5 and one call covers 0 to 4.
  for (std::size_t i = 0; i < cols.size();) {
    const ColInfo& c = cols[i];
    std::size_t j = i + 1;
    while (j < cols.size() && cols[j].width == c.width && cols[j].customWidth == c.customWidth && cols[j].hidden == c.hidden &&
           cols[j].hasStyle == c.hasStyle && cols[j].style == c.style && cols[j].outlineLevel == c.outlineLevel) {
      ++j;
    }
    if (!c.IsDefault()) {
      lxw_row_col_options opts{};
      opts.hidden = c.hidden ? 1 : 0;
      opts.level = c.outlineLevel;
      // A width that is not custom takes the sheet's default.
      const double width = c.customWidth ? c.width : sheet.defaultColWidth;
      worksheet_set_column_opt(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(j - 1), width,
                               c.hasStyle ? formats_.Format(c.style) : nullptr, &opts);
    }
    i = j;
  }
  if (std::fabs(sheet.defaultColWidth - LXW_DEF_COL_WIDTH) > 1e-9 && sheet.defaultColWidth > 0) {
    patch.defaultColWidth = FileWidthFromChars(sheet.defaultColWidth);
  }
  // The sheet's default height goes into the part afterwards: libxlsxwriter's own would be
  // written on every row as a height of its own.
  if (std::fabs(sheet.defaultRowHeight - LXW_DEF_ROW_HEIGHT) > 1e-9 && sheet.defaultRowHeight > 0) {
    patch.defaultRowHeight = std::min(sheet.defaultRowHeight, kMaxRowHeight);
  }
  // Merges register their areas only (no format: the cells are written below as they are).
  for (const Area& m : sheet.merged) {
    // Invalid areas and single cells are not merges and are skipped.
    if (!m.IsValid() || (m.row1 == m.row2 && m.col1 == m.col2)) continue;
    Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row1 - 1), static_cast<lxw_col_t>(m.col1 - 1),
                                static_cast<lxw_row_t>(m.row2 - 1), static_cast<lxw_col_t>(m.col2 - 1), "", nullptr),
          "a merged area", sheet.Name());
  }
  // What refers to areas goes before the rows: libxlsxwriter checks areas against the rows
  // already written.
  if (sheet.autoFilter) WriteAutoFilter(sheet, ws);
  WriteConditionalFormats(sheet, ws);
  // Rows strictly in order: in libxlsxwriter's constant-memory mode a row goes to the file as
  // soon as the next one begins. The cells are not libxlsxwriter's to write (SheetDataWriter
  // replaces its sheetData, rows included); it is told the rows' heights, which place the
  // comment boxes, and writes the hyperlinks and comments.
  std::vector<const Hyperlink*> links;
  for (const Hyperlink& h : sheet.hyperlinks) {
    if (h.area.IsValid()) links.push_back(&h);
  }
  std::stable_sort(links.begin(), links.end(), [](const Hyperlink* x, const Hyperlink* y) {
    return x->area.row1 != y->area.row1 ? x->area.row1 < y->area.row1 : x->area.col1 < y->area.col1;
  });
  std::size_t nextLink = 0;
  std::size_t linksWritten = 0;
  auto nextComment = sheet.comments.begin();  // ordered by row, then column
  const auto& rows = sheet.RowInfos();
  // Extended to the last comment and link rows so the loop reaches every one of them.
  std::int32_t lastRow = sheet.RowSlots();
  if (!sheet.comments.empty()) lastRow = std::max(lastRow, sheet.comments.rbegin()->first.row);
  if (!links.empty()) lastRow = std::max(lastRow, links.back()->area.row1);
  for (std::int32_t r = 1; r <= lastRow; ++r) {
    // Rows beyond RowInfos, or with default attributes, get no set_row call.
    if (r <= static_cast<std::int32_t>(rows.size()) && !rows[static_cast<std::size_t>(r - 1)].IsDefault()) {
      const RowInfo& info = rows[static_cast<std::size_t>(r - 1)];
      lxw_row_col_options opts{};
      opts.hidden = info.IsHidden() ? 1 : 0;
      opts.level = info.outlineLevel;
      // A row that is neither custom nor sized gets the standard height and carries only its
      // hidden flag and outline level.
      const bool sized = info.customHeight || info.height > 0.0;
      const double height = sized ? std::min(info.height, kMaxRowHeight) : LXW_DEF_ROW_HEIGHT;
      worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r - 1), height, nullptr, &opts);
    }
    // The links are sorted, so those of row r sit together at nextLink.
    for (; nextLink < links.size() && links[nextLink]->area.row1 == r; ++nextLink) WriteHyperlink(sheet, ws, *links[nextLink], patch, linksWritten);
    for (; nextComment != sheet.comments.end() && nextComment->first.row == r; ++nextComment) WriteComment(sheet, ws, nextComment->first, nextComment->second);
  }
  WriteView(sheet, ws, patch);
  WritePage(sheet, ws, patch);

  const SheetProtection& p = sheet.protection;
  if (p.contents) {
    lxw_protection opts{};
    // Inverted: our flags say what is protected.
    opts.objects = p.objects ? 0 : 1;      // libxlsxwriter's flags say what stays allowed
    opts.scenarios = p.scenarios ? 0 : 1;
    worksheet_protect(ws, nullptr, &opts);
    // worksheet_protect gets no password; the held hashes go into the part through the patch.
    if (!p.legacyHash.empty()) patch.protectionAttrs += XmlAttr("password", p.legacyHash);
    if (!p.algorithm.empty()) {
      patch.protectionAttrs += XmlAttr("algorithmName", p.algorithm) + XmlAttr("hashValue", p.hashValue) + XmlAttr("saltValue", p.saltValue) +
                               XmlAttr("spinCount", std::to_string(p.spinCount));
    }
  }
  // The code name is written only for a macro-enabled book that has a VBA project.
  if (!sheet.codeName.empty() && macroEnabled_ && !book_.vbaProject.empty()) {
    Check(worksheet_set_vba_name(ws, sheet.codeName.c_str()), "the sheet's code name", sheet.Name());
  }
}

}  // namespace tf::embedded::io
