#include "hosts/embedded/io/xlsx/XlsxWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

#include "base/Address.h"
#include "base/DateSerial.h"
#include "base/Text.h"
#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/xlsx/BuiltinNumberFormats.h"
#include "hosts/embedded/io/xlsx/ChartWriter.h"
#include "hosts/embedded/io/xlsx/ColumnWidth.h"
#include "hosts/embedded/io/package/FastDeflate.h"
#include "hosts/embedded/io/xlsx/FormulaText.h"
#include "hosts/embedded/io/IoCancelled.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"
#include "hosts/embedded/io/package/PackageEditor.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPatcher.h"

namespace tf::embedded::io {

namespace {

constexpr std::size_t kMaxCellText = 32767;  // characters a cell can hold

lxw_color_t LxwColor(const Color& c, ColorRole role) {
  if (c.kind == Color::Kind::Auto) return LXW_COLOR_UNSET;
  const std::uint32_t rgb = ResolveRgb(c, role);
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;  // 0 means "unset" to libxlsxwriter
}

std::string Text(std::string_view v) { return std::string(v); }

// A number as the shortest text that reads back as the same double.
std::string FormatNumber(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A cell of the written sheet part that gets its final form afterwards.
struct CellPatch {
  std::int32_t row = 0, col = 0;
  std::string type;   // the "t" attribute ("e", "b"), empty for none
  std::string value;  // the <v> text, empty for none
  bool formula = false;
  std::string arrayRef;  // the area of an array formula anchored here
};

struct SheetPatch {
  std::vector<CellPatch> cells;
  std::string viewAttrs;         // added to <sheetView
  double defaultColWidth = 0.0;  // a sheet default width other than the standard, in file units
  std::string protectionAttrs;   // added to <sheetProtection
  std::vector<std::pair<std::string, std::string>> linkRefs;  // hyperlink first cell -> its whole area
  bool Empty() const {
    return cells.empty() && viewAttrs.empty() && defaultColWidth == 0.0 && protectionAttrs.empty() && linkRefs.empty();
  }
};

std::string Attr(std::string_view name, std::string_view value) {
  return std::string(name) + "=\"" + XmlEscape(value) + "\" ";
}

class Writer {
 public:
  Writer(const Book& book, bool macroEnabled, const FileProgress& progress, WarningList& warnings)
      : book_(book), macroEnabled_(macroEnabled), progress_(progress), warnings_(warnings) {}
  ~Writer() {
    if (wb_ != nullptr) lxw_workbook_free(wb_);
    if (!vbaTemp_.empty()) ::unlink(vbaTemp_.c_str());
  }

  void Run(const std::string& path);

 private:
  lxw_format* Format(StyleId id);
  lxw_format* DefaultFormat() {
    if (defaultFormat_ == nullptr) defaultFormat_ = workbook_add_format(wb_);
    return defaultFormat_;
  }
  lxw_format* Dxf(const DiffStyle& d);
  void WriteSheet(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch);
  void WriteCell(const Sheet& sheet, lxw_worksheet* ws, std::int32_t r, std::int32_t c, const Cell& cell, SheetPatch& patch);
  void WriteHyperlink(const Sheet& sheet, lxw_worksheet* ws, const Hyperlink& link, SheetPatch& patch, std::size_t& written);
  void WriteAutoFilter(const Sheet& sheet, lxw_worksheet* ws);
  void WriteComment(const Sheet& sheet, lxw_worksheet* ws, const CellPos& pos, const Comment& comment);
  void WriteConditionalFormats(const Sheet& sheet, lxw_worksheet* ws);
  void WriteView(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch);
  void WritePage(const Sheet& sheet, lxw_worksheet* ws);
  void WriteCustomProperties();
  void Check(lxw_error e, std::string_view what, std::string_view sheet);
  void Progress(double f) {
    if (progress_ && !progress_(f)) throw IoCancelled();
  }
  // ---- Finishing the package -----------------------------------------------------------
  void Finish(const std::string& path, std::vector<SheetPatch>& patches);
  std::string PatchWorkbookPart(std::string_view xml) const;
  std::string CorePart() const;
  std::string AppPart() const;
  static std::string PatchSheetPart(std::string_view xml, const SheetPatch& patch);
  std::string PatchStylesPart(std::string_view xml) const;

  const Book& book_;
  bool macroEnabled_;
  const FileProgress& progress_;
  WarningList& warnings_;
  lxw_workbook* wb_ = nullptr;
  std::vector<lxw_format*> formats_;
  lxw_format* defaultFormat_ = nullptr;
  std::vector<std::uint8_t> made_;
  std::vector<lxw_format*> quotePrefixFormats_;
  std::map<std::string, std::string> pending_;  // text copies libxlsxwriter keeps pointers to until close
  std::string vbaTemp_;
  std::string buffer_;
  std::int64_t cellsDone_ = 0;
  std::int64_t cellsTotal_ = 1;
  std::vector<std::int32_t> quoteXfs_;
};

void Writer::Check(lxw_error e, std::string_view what, std::string_view sheet) {
  if (e == LXW_NO_ERROR) return;
  warnings_.Add(std::string(what) + " could not be written (" + lxw_strerror(e) + ")", sheet);
}

lxw_format* Writer::Format(StyleId id) {
  if (id == 0) return nullptr;
  if (id >= formats_.size()) {
    formats_.resize(id + 1, nullptr);
    made_.resize(id + 1, 0);
  }
  if (made_[id]) return formats_[id];
  made_[id] = 1;
  const CellStyle& s = book_.styles.Get(id);
  if (s == CellStyle{}) return nullptr;
  lxw_format* f = workbook_add_format(wb_);
  const std::string& code = book_.styles.FormatCode(s.numberFormat);
  if (code != "General") {
    const std::int32_t builtin = BuiltinFormatId(code);
    if (builtin >= 0) format_set_num_format_index(f, static_cast<std::uint8_t>(builtin));
    else format_set_num_format(f, code.c_str());
  }
  const Font& font = s.font;
  if (font.name != "Calibri" && !font.name.empty()) format_set_font_name(f, font.name.c_str());
  if (font.size != 11.0) format_set_font_size(f, font.size);
  if (font.bold) format_set_bold(f);
  if (font.italic) format_set_italic(f);
  if (font.underline != Underline::None) format_set_underline(f, static_cast<std::uint8_t>(font.underline));
  if (font.strikethrough) format_set_font_strikeout(f);
  if (font.superscript) format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
  if (font.subscript) format_set_font_script(f, LXW_FONT_SUBSCRIPT);
  if (font.outline) format_set_font_outline(f);
  if (font.shadow) format_set_font_shadow(f);
  if (font.family != 2) format_set_font_family(f, static_cast<std::uint8_t>(font.family));
  if (const lxw_color_t c = LxwColor(font.color, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_font_color(f, c);

  const Fill& fill = s.fill;
  if (fill.pattern != FillPattern::None) {
    format_set_pattern(f, static_cast<std::uint8_t>(fill.pattern));
    // libxlsxwriter swaps the colours of a solid fill: its background is the cell's colour.
    if (const lxw_color_t c = LxwColor(fill.color, ColorRole::Fill); c != LXW_COLOR_UNSET) format_set_bg_color(f, c);
    if (fill.pattern != FillPattern::Solid) {
      if (const lxw_color_t c = LxwColor(fill.patternColor, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_fg_color(f, c);
    }
  }

  const Borders& b = s.borders;
  auto edge = [&](const BorderLine& line, void (*setStyle)(lxw_format*, std::uint8_t), void (*setColor)(lxw_format*, lxw_color_t)) {
    if (line.style == BorderStyle::None) return;
    setStyle(f, static_cast<std::uint8_t>(line.style));
    if (const lxw_color_t c = LxwColor(line.color, ColorRole::Text); c != LXW_COLOR_UNSET) setColor(f, c);
  };
  edge(b.left, format_set_left, format_set_left_color);
  edge(b.right, format_set_right, format_set_right_color);
  edge(b.top, format_set_top, format_set_top_color);
  edge(b.bottom, format_set_bottom, format_set_bottom_color);
  if (b.diagonal.style != BorderStyle::None && (b.diagonalUp || b.diagonalDown)) {
    format_set_diag_type(f, b.diagonalUp && b.diagonalDown ? LXW_DIAGONAL_BORDER_UP_DOWN
                            : b.diagonalUp                 ? LXW_DIAGONAL_BORDER_UP
                                                           : LXW_DIAGONAL_BORDER_DOWN);
    format_set_diag_border(f, static_cast<std::uint8_t>(b.diagonal.style));
    if (const lxw_color_t c = LxwColor(b.diagonal.color, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_diag_color(f, c);
  }

  const Alignment& a = s.alignment;
  static const std::uint8_t kH[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT,
                                    LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS, LXW_ALIGN_DISTRIBUTED};
  static const std::uint8_t kV[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                    LXW_ALIGN_VERTICAL_JUSTIFY, LXW_ALIGN_VERTICAL_DISTRIBUTED};
  if (a.horizontal != HAlign::General) format_set_align(f, kH[static_cast<int>(a.horizontal)]);
  if (a.vertical != VAlign::Bottom) format_set_align(f, kV[static_cast<int>(a.vertical)]);
  if (a.wrapText) format_set_text_wrap(f);
  if (a.shrinkToFit) format_set_shrink(f);
  if (a.indent > 0) format_set_indent(f, static_cast<std::uint8_t>(std::min<int>(a.indent, 250)));
  if (a.rotation == 255) format_set_rotation(f, 270);
  else if (a.rotation > 90 && a.rotation <= 180) format_set_rotation(f, static_cast<std::int16_t>(90 - a.rotation));
  else if (a.rotation > 0 && a.rotation <= 90) format_set_rotation(f, a.rotation);
  if (a.readingOrder > 0) format_set_reading_order(f, a.readingOrder);
  if (!s.locked) format_set_unlocked(f);
  if (s.formulaHidden) format_set_hidden(f);
  if (s.quotePrefix) quotePrefixFormats_.push_back(f);
  formats_[id] = f;
  return f;
}

lxw_format* Writer::Dxf(const DiffStyle& d) {
  lxw_format* f = workbook_add_format(wb_);
  if (d.hasNumberFormat) {
    const std::int32_t builtin = BuiltinFormatId(d.numberFormat);
    if (builtin >= 0) format_set_num_format_index(f, static_cast<std::uint8_t>(builtin));
    else format_set_num_format(f, d.numberFormat.c_str());
  }
  if (d.hasBold && d.bold) format_set_bold(f);
  if (d.hasItalic && d.italic) format_set_italic(f);
  if (d.hasUnderline && d.underline != Underline::None) format_set_underline(f, static_cast<std::uint8_t>(d.underline));
  if (d.hasStrikethrough && d.strikethrough) format_set_font_strikeout(f);
  if (d.hasFontColor) {
    if (const lxw_color_t c = LxwColor(d.fontColor, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_font_color(f, c);
  }
  if (d.hasFill && d.fill.pattern != FillPattern::None) {
    format_set_pattern(f, static_cast<std::uint8_t>(d.fill.pattern));
    if (const lxw_color_t c = LxwColor(d.fill.color, ColorRole::Fill); c != LXW_COLOR_UNSET) format_set_bg_color(f, c);
    if (d.fill.pattern != FillPattern::Solid) {
      if (const lxw_color_t c = LxwColor(d.fill.patternColor, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_fg_color(f, c);
    }
  }
  if (d.hasBorders) {
    const Borders& b = d.borders;
    auto edge = [&](const BorderLine& line, void (*setStyle)(lxw_format*, std::uint8_t), void (*setColor)(lxw_format*, lxw_color_t)) {
      if (line.style == BorderStyle::None) return;
      setStyle(f, static_cast<std::uint8_t>(line.style));
      if (const lxw_color_t c = LxwColor(line.color, ColorRole::Text); c != LXW_COLOR_UNSET) setColor(f, c);
    };
    edge(b.left, format_set_left, format_set_left_color);
    edge(b.right, format_set_right, format_set_right_color);
    edge(b.top, format_set_top, format_set_top_color);
    edge(b.bottom, format_set_bottom, format_set_bottom_color);
  }
  return f;
}

void Writer::WriteCell(const Sheet& sheet, lxw_worksheet* ws, std::int32_t r, std::int32_t c, const Cell& cell,
                       SheetPatch& patch) {
  const auto row = static_cast<lxw_row_t>(r - 1);
  const auto col = static_cast<lxw_col_t>(c - 1);
  lxw_format* fmt = Format(cell.style);
  // libxlsxwriter gives a cell without a format its row's or column's; the cell's own (the
  // default) must win, as it does in the file we read.
  if (fmt == nullptr && (sheet.Row(r).hasStyle || sheet.Col(c).hasStyle)) fmt = DefaultFormat();
  const Formula* f = cell.HasFormula() ? sheet.FindFormula(r, c) : nullptr;
  if (f != nullptr) {
    std::string_view body = f->text;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    const std::string text = AddFuturePrefixes(body);
    const bool hasResult = f->cached && cell.kind != CellKind::Blank && cell.kind != CellKind::None;
    const double number = cell.kind == CellKind::Number ? cell.number : 0.0;
    if (hasResult && cell.kind == CellKind::String && !f->array) {
      buffer_ = ProtectEscapes(sheet.TextOf(cell));
      Check(worksheet_write_formula_str(ws, row, col, text.c_str(), fmt, buffer_.c_str()), "a formula", sheet.Name());
      return;
    }
    // An array formula is written as the plain formula of its first cell and made an array
    // formula afterwards: libxlsxwriter would fill its other cells with zeros, and out of row
    // order. Those cells are written as the values they hold.
    Check(worksheet_write_formula_num(ws, row, col, text.c_str(), fmt, number), "a formula", sheet.Name());
    if (f->array) {
      CellPatch p{r, c, "", "", true, AreaRef(f->arrayArea)};
      if (!hasResult) {
      } else if (cell.kind == CellKind::Number) {
        p.value = FormatNumber(cell.number);
      } else if (cell.kind == CellKind::String) {
        p.type = "str";
        p.value = XmlEscape(ProtectEscapes(sheet.TextOf(cell)));
      } else if (cell.kind == CellKind::Boolean) {
        p.type = "b";
        p.value = cell.boolean ? "1" : "0";
      } else if (cell.kind == CellKind::Error) {
        p.type = "e";
        p.value = Text(ErrorText(cell.error));
      }
      patch.cells.push_back(std::move(p));
      return;
    }
    // Results libxlsxwriter cannot write as such get their form afterwards.
    if (!hasResult) {
      patch.cells.push_back({r, c, "", "", true, ""});
    } else if (cell.kind == CellKind::Boolean) {
      patch.cells.push_back({r, c, "b", cell.boolean ? "1" : "0", true, ""});
    } else if (cell.kind == CellKind::Error) {
      patch.cells.push_back({r, c, "e", Text(ErrorText(cell.error)), true, ""});
    }
    return;
  }
  switch (cell.kind) {
    case CellKind::Number:
      worksheet_write_number(ws, row, col, cell.number, fmt);
      break;
    case CellKind::String: {
      const std::string_view t = sheet.TextOf(cell);
      if (t.empty()) {
        // An empty text is a value of its own; libxlsxwriter would write nothing.
        worksheet_write_number(ws, row, col, 0, fmt);
        patch.cells.push_back({r, c, "inlineStr", "", false, ""});
        break;
      }
      if (CharCount(t) > kMaxCellText) {
        warnings_.Add("texts longer than 32,767 characters (the most a cell can hold) were cut to that length", sheet.Name());
        buffer_ = ProtectEscapes(LeftChars(t, kMaxCellText));
      } else {
        buffer_ = ProtectEscapes(t);
      }
      Check(worksheet_write_string(ws, row, col, buffer_.c_str(), fmt), "a text", sheet.Name());
      break;
    }
    case CellKind::Boolean:
      worksheet_write_boolean(ws, row, col, cell.boolean ? 1 : 0, fmt);
      break;
    case CellKind::Error:
      worksheet_write_number(ws, row, col, 0, fmt);
      patch.cells.push_back({r, c, "e", Text(ErrorText(cell.error)), false, ""});
      break;
    case CellKind::Blank:
      if (fmt != nullptr) worksheet_write_blank(ws, row, col, fmt);
      break;
    case CellKind::None:
      break;
  }
}

void Writer::WriteHyperlink(const Sheet& sheet, lxw_worksheet* ws, const Hyperlink& h, SheetPatch& patch, std::size_t& written) {
  std::string url;
  if (!h.address.empty()) {
    const std::size_t colon = h.address.find(':');
    const bool hasScheme = colon != std::string::npos && colon > 1;  // not a drive letter
    url = hasScheme ? h.address : "external:" + h.address;
    if (!h.subAddress.empty()) url += "#" + h.subAddress;
  } else {
    url = "internal:" + h.subAddress;
  }
  // libxlsxwriter refuses longer addresses (and says so on standard error): check first.
  if (url.size() > 2079) {
    warnings_.Add("hyperlinks with addresses longer than 2,079 characters were not written", sheet.Name());
    return;
  }
  if (++written > 65530) {
    warnings_.Add("hyperlinks beyond the 65,530 a sheet can hold were not written", sheet.Name());
    return;
  }
  const Cell& cell = sheet.At(h.area.row1, h.area.col1);
  const lxw_error e = worksheet_write_url_opt(ws, static_cast<lxw_row_t>(h.area.row1 - 1), static_cast<lxw_col_t>(h.area.col1 - 1),
                                              url.c_str(), Format(cell.style), h.display.empty() ? nullptr : h.display.c_str(),
                                              h.tooltip.empty() ? nullptr : h.tooltip.c_str());
  Check(e, "a hyperlink", sheet.Name());
  if (e == LXW_NO_ERROR && (h.area.row2 != h.area.row1 || h.area.col2 != h.area.col1)) {
    patch.linkRefs.emplace_back(CellAddress(h.area.row1, h.area.col1), AreaRef(h.area));
  }
}

void Writer::WriteComment(const Sheet& sheet, lxw_worksheet* ws, const CellPos& pos, const Comment& comment) {
  lxw_comment_options opts{};
  opts.visible = comment.visible ? LXW_COMMENT_DISPLAY_VISIBLE : LXW_COMMENT_DISPLAY_HIDDEN;
  std::string& author = pending_["author:" + comment.author];
  author = comment.author;
  opts.author = author.empty() ? nullptr : author.data();
  const std::string text = ProtectEscapes(comment.text.size() > kMaxCellText ? LeftChars(comment.text, kMaxCellText) : comment.text);
  Check(worksheet_write_comment_opt(ws, static_cast<lxw_row_t>(pos.row - 1), static_cast<lxw_col_t>(pos.col - 1), text.c_str(), &opts),
        "a comment", sheet.Name());
}

void Writer::WriteAutoFilter(const Sheet& sheet, lxw_worksheet* ws) {
  const AutoFilter& af = *sheet.autoFilter;
  const Area& a = af.range;
  if (!a.IsValid()) return;
  Check(worksheet_autofilter(ws, static_cast<lxw_row_t>(a.row1 - 1), static_cast<lxw_col_t>(a.col1 - 1),
                             static_cast<lxw_row_t>(a.row2 - 1), static_cast<lxw_col_t>(a.col2 - 1)),
        "the auto-filter", sheet.Name());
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
    out.value_string = value.data();
    out.value = 0;
  };
  for (const FilterColumn& fc : af.columns) {
    const std::int32_t col = a.col1 - 1 + fc.field - 1;
    if (fc.field < 1 || col > a.col2 - 1 || fc.criteria1.empty()) continue;
    const bool equalities = fc.op == 2 && !fc.criteria2.empty() && fc.criteria1.substr(0, 1) == "=" &&
                            fc.criteria2.substr(0, 1) == "=" && fc.criteria1.size() > 1 && fc.criteria2.size() > 1 &&
                            fc.criteria1.find_first_of("*?") == std::string::npos &&
                            fc.criteria2.find_first_of("*?") == std::string::npos;
    if (equalities) {
      std::string v1 = fc.criteria1.substr(1), v2 = fc.criteria2.substr(1);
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

void Writer::WriteConditionalFormats(const Sheet& sheet, lxw_worksheet* ws) {
  std::vector<const ConditionalFormat*> rules;
  for (const ConditionalFormat& cf : sheet.conditionalFormats) {
    if (!cf.areas.empty() && cf.areas.front().IsValid()) rules.push_back(&cf);
  }
  std::stable_sort(rules.begin(), rules.end(), [](const ConditionalFormat* x, const ConditionalFormat* y) { return x->priority < y->priority; });
  for (const ConditionalFormat* cf : rules) {
    lxw_conditional_format spec{};
    std::string f1 = cf->formula1, f2 = cf->formula2;
    if (!f1.empty() && f1.front() == '=') f1.erase(0, 1);
    if (!f2.empty() && f2.front() == '=') f2.erase(0, 1);
    f1 = AddFuturePrefixes(f1);
    f2 = AddFuturePrefixes(f2);
    if (cf->type == 2) {
      spec.type = LXW_CONDITIONAL_TYPE_FORMULA;
      spec.value_string = f1.data();
    } else if (cf->type == 1) {
      spec.type = LXW_CONDITIONAL_TYPE_CELL;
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
    spec.format = Dxf(cf->format);
    spec.stop_if_true = cf->stopIfTrue ? 1 : 0;
    std::string multi;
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

void Writer::WriteView(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch) {
  const SheetView& v = sheet.view;
  if (v.frozen && (v.splitRows > 0 || v.splitCols > 0)) {
    worksheet_freeze_panes_opt(ws, static_cast<lxw_row_t>(v.splitRows), static_cast<lxw_col_t>(v.splitCols),
                               static_cast<lxw_row_t>(std::max(v.paneTopLeft.row - 1, v.splitRows)),
                               static_cast<lxw_col_t>(std::max(v.paneTopLeft.col - 1, v.splitCols)), 0);
  } else if (!v.frozen && (v.splitRows > 0 || v.splitCols > 0)) {
    // Split positions are kept in twips as files store them; libxlsxwriter takes points for
    // the row split and characters for the column split and converts them back.
    const double y = v.splitRows > 0 ? std::max(0.0, (v.splitRows - 300) / 20.0) : 0.0;
    const double px = v.splitCols > 0 ? std::max(0.0, (v.splitCols - 390) / 20.0 * 4.0 / 3.0) : 0.0;
    const double x = px > 5 ? (px - 5) / 7.0 : px / 12.0;
    worksheet_split_panes_opt(ws, y, x, static_cast<lxw_row_t>(std::max(0, v.paneTopLeft.row - 1)),
                              static_cast<lxw_col_t>(std::max(0, v.paneTopLeft.col - 1)));
  }
  if (!v.selection.empty()) {
    const Area& s = v.selection.front();
    if (s.IsValid() && !(s == Area::Cell(1, 1))) {
      worksheet_set_selection(ws, static_cast<lxw_row_t>(s.row1 - 1), static_cast<lxw_col_t>(s.col1 - 1),
                              static_cast<lxw_row_t>(s.row2 - 1), static_cast<lxw_col_t>(s.col2 - 1));
    }
  }
  if (v.zoom != 100 && v.zoom >= 10 && v.zoom <= 400) worksheet_set_zoom(ws, static_cast<std::uint16_t>(v.zoom));
  if (!v.showGridLines) worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
  if (!v.showZeros) worksheet_hide_zero(ws);
  if (v.rightToLeft) worksheet_right_to_left(ws);
  if (v.showFormulas) patch.viewAttrs += "showFormulas=\"1\" ";
  if (!v.showHeadings) patch.viewAttrs += "showRowColHeaders=\"0\" ";
  if (v.showPageBreaks) patch.viewAttrs += "view=\"pageBreakPreview\" ";
  if (!(v.topLeft == CellPos{1, 1}) && !v.frozen && v.splitRows == 0 && v.splitCols == 0) {
    patch.viewAttrs += Attr("topLeftCell", CellAddress(v.topLeft.row, v.topLeft.col));
  }
  if (sheet.tabColor.kind != Color::Kind::Auto) worksheet_set_tab_color(ws, LxwColor(sheet.tabColor, ColorRole::Text));
}

void Writer::WritePage(const Sheet& sheet, lxw_worksheet* ws) {
  const PageSetup& p = sheet.page;
  worksheet_set_margins(ws, p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin);
  if (p.landscape) worksheet_set_landscape(ws);
  if (p.paperSize > 0 && p.paperSize <= 255) worksheet_set_paper(ws, static_cast<std::uint8_t>(p.paperSize));
  if (p.fitToWidth > 0 || p.fitToHeight > 0) {
    worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(std::min(p.fitToWidth, 32767)), static_cast<std::uint16_t>(std::min(p.fitToHeight, 32767)));
  }
  auto join = [](const std::string& l, const std::string& c, const std::string& r) {
    std::string out;
    if (!l.empty()) out += "&L" + l;
    if (!c.empty()) out += "&C" + c;
    if (!r.empty()) out += "&R" + r;
    return out;
  };
  const std::string header = join(p.leftHeader, p.centerHeader, p.rightHeader);
  const std::string footer = join(p.leftFooter, p.centerFooter, p.rightFooter);
  for (const std::string* text : {&header, &footer}) {
    if (text->empty()) continue;
    if (text->size() > 255) {
      warnings_.Add("page headers and footers longer than 255 characters were not written", sheet.Name());
      continue;
    }
    lxw_header_footer_options opts{};
    opts.margin = text == &header ? p.headerMargin : p.footerMargin;
    Check(text == &header ? worksheet_set_header_opt(ws, text->c_str(), &opts) : worksheet_set_footer_opt(ws, text->c_str(), &opts),
          "a page header or footer", sheet.Name());
  }
  // Without a header or footer the distances still belong to the page.
  if (header.empty() && p.headerMargin != 0.3) {
    lxw_header_footer_options opts{};
    opts.margin = p.headerMargin;
    worksheet_set_header_opt(ws, "", &opts);
  }
  if (footer.empty() && p.footerMargin != 0.3) {
    lxw_header_footer_options opts{};
    opts.margin = p.footerMargin;
    worksheet_set_footer_opt(ws, "", &opts);
  }
  auto breaks = [&](const std::vector<std::int32_t>& in, bool rows) {
    if (in.empty()) return;
    std::vector<lxw_row_t> rowList;
    std::vector<lxw_col_t> colList;
    for (std::int32_t b : in) {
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

void Writer::WriteSheet(const Sheet& sheet, lxw_worksheet* ws, SheetPatch& patch) {
  // Columns: runs of equal attributes.
  const auto& cols = sheet.ColInfos();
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
      const double width = c.customWidth ? c.width : sheet.defaultColWidth;
      worksheet_set_column_opt(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(j - 1), width,
                               c.hasStyle ? Format(c.style) : nullptr, &opts);
    }
    i = j;
  }
  if (std::fabs(sheet.defaultColWidth - LXW_DEF_COL_WIDTH) > 1e-9 && sheet.defaultColWidth > 0) {
    patch.defaultColWidth = FileWidthFromChars(sheet.defaultColWidth);
  }
  if (std::fabs(sheet.defaultRowHeight - LXW_DEF_ROW_HEIGHT) > 1e-9 && sheet.defaultRowHeight > 0) {
    worksheet_set_default_row(ws, sheet.defaultRowHeight, 0);
  }
  // Merges register their areas only (no format: the cells are written below as they are).
  for (const Area& m : sheet.merged) {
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
  // soon as the next one begins. Each row: its attributes, its hyperlinks (which write a text
  // into their cell), then its cells (which overwrite that text with the cell's value).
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
  std::vector<std::int32_t> columns;
  std::int32_t lastRow = sheet.RowSlots();
  for (std::int32_t c = 1; c <= sheet.ColumnSlots(); ++c) {
    const auto size = static_cast<std::int32_t>(sheet.Column(c).size());
    if (size == 0) continue;
    columns.push_back(c);
    lastRow = std::max(lastRow, size);
  }
  if (!sheet.comments.empty()) lastRow = std::max(lastRow, sheet.comments.rbegin()->first.row);
  if (!links.empty()) lastRow = std::max(lastRow, links.back()->area.row1);
  const auto& rows = sheet.RowInfos();
  std::int64_t sinceReport = 0;
  for (std::int32_t r = 1; r <= lastRow; ++r) {
    if (r <= static_cast<std::int32_t>(rows.size()) && !rows[static_cast<std::size_t>(r - 1)].IsDefault()) {
      const RowInfo& info = rows[static_cast<std::size_t>(r - 1)];
      lxw_row_col_options opts{};
      opts.hidden = info.IsHidden() ? 1 : 0;
      opts.level = info.outlineLevel;
      worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r - 1), info.customHeight ? info.height : sheet.defaultRowHeight,
                            info.hasStyle ? Format(info.style) : nullptr, &opts);
    }
    for (; nextLink < links.size() && links[nextLink]->area.row1 == r; ++nextLink) WriteHyperlink(sheet, ws, *links[nextLink], patch, linksWritten);
    for (; nextComment != sheet.comments.end() && nextComment->first.row == r; ++nextComment) WriteComment(sheet, ws, nextComment->first, nextComment->second);
    for (std::int32_t c : columns) {
      const auto& column = sheet.Column(c);
      if (static_cast<std::int32_t>(column.size()) < r) continue;
      const Cell& cell = column[static_cast<std::size_t>(r - 1)];
      if (cell.kind == CellKind::None) continue;
      WriteCell(sheet, ws, r, c, cell, patch);
      ++sinceReport;
    }
    if (sinceReport >= 65536) {
      cellsDone_ += sinceReport;
      sinceReport = 0;
      Progress(0.75 * static_cast<double>(cellsDone_) / static_cast<double>(cellsTotal_));
    }
  }
  cellsDone_ += sinceReport;
  ChartWriter::Write(wb_, ws, book_, sheet, warnings_);
  WriteView(sheet, ws, patch);
  WritePage(sheet, ws);

  const SheetProtection& p = sheet.protection;
  if (p.contents) {
    lxw_protection opts{};
    opts.objects = p.objects ? 0 : 1;      // libxlsxwriter's flags say what stays allowed
    opts.scenarios = p.scenarios ? 0 : 1;
    worksheet_protect(ws, nullptr, &opts);
    if (!p.legacyHash.empty()) patch.protectionAttrs += Attr("password", p.legacyHash);
    if (!p.algorithm.empty()) {
      patch.protectionAttrs += Attr("algorithmName", p.algorithm) + Attr("hashValue", p.hashValue) + Attr("saltValue", p.saltValue) +
                               Attr("spinCount", std::to_string(p.spinCount));
    }
  }
  if (!sheet.codeName.empty() && macroEnabled_ && !book_.vbaProject.empty()) {
    Check(worksheet_set_vba_name(ws, sheet.codeName.c_str()), "the sheet's code name", sheet.Name());
  }
}

void Writer::WriteCustomProperties() {
  for (const CustomProperty& p : book_.properties.custom) {
    if (p.name.empty()) continue;
    if (p.name.size() > 255 || (p.value.IsString() && p.value.Text().size() > 255)) {
      warnings_.Add("custom document properties with names or texts longer than 255 characters were not written");
      continue;
    }
    lxw_error e = LXW_NO_ERROR;
    switch (p.value.Type()) {
      case VarType::String: e = workbook_set_custom_property_string(wb_, p.name.c_str(), p.value.Text().c_str()); break;
      case VarType::Boolean: e = workbook_set_custom_property_boolean(wb_, p.name.c_str(), p.value.Bool() ? 1 : 0); break;
      case VarType::Date: {
        const DateParts d = SplitSerial(p.value.Number());
        lxw_datetime dt{d.year, d.month, d.day, d.hour, d.minute, static_cast<double>(d.second)};
        e = workbook_set_custom_property_datetime(wb_, p.name.c_str(), &dt);
        break;
      }
      case VarType::Double:
      case VarType::Currency: e = workbook_set_custom_property_number(wb_, p.name.c_str(), p.value.Number()); break;
      default: continue;
    }
    Check(e, "a custom document property", {});
  }
}

void Writer::Run(const std::string& path) {
  std::int64_t cells = 0;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    for (const auto& column : book_.SheetAt(i).Columns()) cells += static_cast<std::int64_t>(column.size());
  }
  cellsTotal_ = std::max<std::int64_t>(cells, 1);
  lxw_workbook_options options{};
  // Constant-memory mode: rows go to the file as they are written (no tree of cells), texts are
  // written in their cells (no shared-text table to look up). With the fast deflate level of
  // FastDeflate.cpp this is what makes a save quick.
  options.constant_memory = 1;
  if (!FastDeflateInForce()) warnings_.Add("the workbook was compressed at the slower standard level");
  options.use_zip64 = cells > 20'000'000 ? 1 : 0;
  wb_ = workbook_new_opt(path.c_str(), &options);
  if (wb_ == nullptr) throw IoError("the file could not be created (" + std::string(std::strerror(errno)) + ")");

  if (!book_.vbaProject.empty()) {
    if (macroEnabled_) {
      // libxlsxwriter takes the project from a file: a private temporary one.
      std::string name = (std::filesystem::temp_directory_path() / "tallyframe-vba-XXXXXX").string();
      const int fd = ::mkstemp(name.data());
      if (fd < 0) throw IoError("the VBA project could not be staged (" + std::string(std::strerror(errno)) + ")");
      vbaTemp_ = name;
      const std::string& bytes = book_.vbaProject;
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
          ::close(fd);
          throw IoError("the VBA project could not be staged (" + std::string(std::strerror(errno)) + ")");
        }
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      Check(workbook_add_vba_project(wb_, vbaTemp_.c_str()), "the VBA project", {});
      Check(workbook_set_vba_name(wb_, book_.codeName.empty() ? "ThisWorkbook" : book_.codeName.c_str()), "the workbook's code name", {});
    } else {
      warnings_.Add("the workbook's macros (VBA project) were not saved: an .xlsx cannot hold them; save as .xlsm to keep them");
    }
  }

  std::vector<SheetPatch> patches(static_cast<std::size_t>(book_.SheetCount()));
  std::vector<lxw_worksheet*> sheets;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    const Sheet& sheet = book_.SheetAt(i);
    // Names are checked here by the host's rules, which are libxlsxwriter's too.
    if (const std::string why = book_.CheckSheetName(sheet.Name(), &sheet); !why.empty()) throw IoError(why);
    lxw_worksheet* ws = workbook_add_worksheet(wb_, sheet.Name().c_str());
    if (ws == nullptr) throw IoError("the sheet name \"" + sheet.Name() + "\" cannot be written");
    sheets.push_back(ws);
    WriteSheet(sheet, ws, patches[static_cast<std::size_t>(i)]);
  }
  // The active sheet must be visible; the first visible sheet stands in for a hidden one.
  std::int32_t active = std::clamp(book_.activeSheet, 0, book_.SheetCount() - 1);
  if (book_.SheetAt(active).visibility != SheetVisibility::Visible) {
    for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
      if (book_.SheetAt(i).visibility == SheetVisibility::Visible) {
        active = i;
        break;
      }
    }
  }
  worksheet_activate(sheets[static_cast<std::size_t>(active)]);
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    if (i != active && book_.SheetAt(i).visibility != SheetVisibility::Visible) worksheet_hide(sheets[static_cast<std::size_t>(i)]);
  }
  const std::int32_t first = std::clamp(book_.firstVisibleTab, 0, book_.SheetCount() - 1);
  if (first > 0) worksheet_set_first_sheet(sheets[static_cast<std::size_t>(first)]);
  WriteCustomProperties();
  // The cell formats with a quote prefix, by the xf index libxlsxwriter gave them.
  std::vector<std::int32_t> quoteXfs;
  for (lxw_format* f : quotePrefixFormats_) quoteXfs.push_back(lxw_format_get_xf_index(f));
  Progress(0.75);

  lxw_workbook* wb = wb_;
  wb_ = nullptr;  // workbook_close frees it, whatever it returns
  const lxw_error closed = workbook_close(wb);
  if (closed != LXW_NO_ERROR) {
    throw IoError(std::string("the workbook could not be written (") + lxw_strerror(closed) +
                  (closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_CREATING_TMPFILE ? ": " + std::string(std::strerror(errno)) : "") + ")");
  }
  Progress(0.9);
  quoteXfs_ = quoteXfs;
  Finish(path, patches);
}

// ---- Finishing the package -------------------------------------------------------------

std::string Writer::PatchSheetPart(std::string_view xml, const SheetPatch& patch) {
  XmlPatcher p(xml);
  auto lost = [](const char* what) { return IoError(std::string("the written sheet could not be finished (") + what + ")"); };
  if (!patch.viewAttrs.empty()) {
    if (!p.SeekTo("<sheetView ")) throw lost("no sheet view");
    p.Copy(11);
    p.Emit(patch.viewAttrs);
  }
  if (patch.defaultColWidth > 0.0) {
    if (!p.SeekTo("<sheetFormatPr ")) throw lost("no sheet format");
    p.Copy(15);
    char buf[64];
    std::snprintf(buf, sizeof buf, "defaultColWidth=\"%.17g\" ", patch.defaultColWidth);
    p.Emit(buf);
  }
  for (const CellPatch& c : patch.cells) {
    const std::string needle = "<c r=\"" + CellAddress(c.row, c.col) + "\"";
    if (!p.SeekTo(needle)) throw lost("a cell is missing");
    const std::string_view rest = p.Rest();
    const std::size_t close = rest.find('>');
    if (close == std::string_view::npos) throw lost("a cell is cut short");
    std::size_t end = close + 1;
    if (rest[close - 1] != '/') {
      const std::size_t endTag = rest.find("</c>", close);
      if (endTag == std::string_view::npos) throw lost("a cell is cut short");
      end = endTag + 4;
    }
    const std::string_view element = rest.substr(0, end);
    const std::string_view startTag = rest.substr(0, close);
    std::string out = needle;
    if (const std::size_t s = startTag.find(" s=\""); s != std::string_view::npos) {
      const std::size_t q = startTag.find('"', s + 4);
      out += std::string(startTag.substr(s, q + 1 - s));
    }
    if (!c.type.empty()) out += " t=\"" + c.type + "\"";
    out += ">";
    if (c.formula) {
      const std::size_t f = element.find("<f>");
      const std::size_t fEnd = element.find("</f>");
      if (f == std::string_view::npos || fEnd == std::string_view::npos) throw lost("a formula is missing");
      if (c.arrayRef.empty()) out += std::string(element.substr(f, fEnd + 4 - f));
      else out += "<f t=\"array\" ref=\"" + c.arrayRef + "\">" + std::string(element.substr(f + 3, fEnd + 4 - f - 3));
    }
    if (c.type == "inlineStr") out += "<is><t>" + c.value + "</t></is>";
    else if (!c.value.empty() || c.type == "str") out += "<v>" + c.value + "</v>";
    out += "</c>";
    p.Emit(out);
    p.Skip(end);
  }
  if (!patch.protectionAttrs.empty()) {
    if (!p.SeekTo("<sheetProtection ")) throw lost("no protection");
    p.Copy(17);
    p.Emit(patch.protectionAttrs);
  }
  for (const auto& [first, whole] : patch.linkRefs) {
    const std::string needle = "<hyperlink ref=\"" + first + "\"";
    if (!p.SeekTo(needle)) throw lost("a hyperlink is missing");
    p.Skip(needle.size());
    p.Emit("<hyperlink ref=\"" + whole + "\"");
  }
  return p.Finish();
}

std::string Writer::PatchStylesPart(std::string_view xml) const {
  // Each cell format with a quote prefix: its <xf> in cellXfs, by index.
  std::vector<std::int32_t> xfs = quoteXfs_;
  std::sort(xfs.begin(), xfs.end());
  xfs.erase(std::unique(xfs.begin(), xfs.end()), xfs.end());
  XmlPatcher p(xml);
  if (!p.SeekTo("<cellXfs")) throw IoError("the written styles could not be finished");
  std::int32_t index = -1;
  for (std::int32_t want : xfs) {
    while (index < want) {
      p.Copy(1);
      if (!p.SeekTo("<xf ")) throw IoError("the written styles could not be finished");
      ++index;
    }
    p.Copy(4);
    p.Emit("quotePrefix=\"1\" ");
  }
  return p.Finish();
}

std::string Writer::PatchWorkbookPart(std::string_view xml) const {
  XmlPatcher p(xml);
  auto lost = [](const char* what) { return IoError(std::string("the written workbook part could not be finished (") + what + ")"); };
  // workbookPr: the 1904 flag and the code name, then the workbook protection after it.
  if (!p.SeekTo("<workbookPr")) throw lost("no workbookPr");
  const std::size_t end = p.Rest().find("/>");
  if (end == std::string_view::npos) throw lost("workbookPr");
  std::string pr = "<workbookPr ";
  if (book_.date1904) pr += "date1904=\"1\" ";
  if (!book_.codeName.empty() && macroEnabled_ && !book_.vbaProject.empty()) pr += Attr("codeName", book_.codeName);
  else if (macroEnabled_ && !book_.vbaProject.empty()) pr += "codeName=\"ThisWorkbook\" ";
  pr += "defaultThemeVersion=\"124226\"/>";
  p.Skip(end + 2);
  p.Emit(pr);
  const BookProtection& bp = book_.protection;
  if (bp.structure || bp.windows) {
    std::string e = "<workbookProtection ";
    if (!bp.legacyHash.empty()) e += Attr("workbookPassword", bp.legacyHash);
    if (!bp.algorithm.empty()) {
      e += Attr("workbookAlgorithmName", bp.algorithm) + Attr("workbookHashValue", bp.hashValue) +
           Attr("workbookSaltValue", bp.saltValue) + Attr("workbookSpinCount", std::to_string(bp.spinCount));
    }
    if (bp.structure) e += "lockStructure=\"1\" ";
    if (bp.windows) e += "lockWindows=\"1\" ";
    e += "/>";
    p.Emit(e);
  }
  // Very hidden sheets: libxlsxwriter wrote them as hidden.
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    if (book_.SheetAt(i).visibility != SheetVisibility::VeryHidden) continue;
    if (!p.SeekTo("sheetId=\"" + std::to_string(i + 1) + "\"")) throw lost("a sheet is missing");
    const std::string_view rest = p.Rest();
    const std::size_t state = rest.find("state=\"hidden\"");
    if (state == std::string_view::npos || state > rest.find("/>")) continue;  // it was the active one
    p.Copy(state);
    p.Skip(14);
    p.Emit("state=\"veryHidden\"");
  }
  // Defined names: the book's own, and the hidden filter range of each auto-filter.
  if (!p.SeekTo("</sheets>")) throw lost("no sheets");
  p.Copy(9);
  std::string names;
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
    const Sheet& s = book_.SheetAt(i);
    if (!s.autoFilter || !s.autoFilter->range.IsValid()) continue;
    const Area& a = s.autoFilter->range;
    names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) + "\" hidden=\"1\">" +
             XmlEscape(QuoteSheetName(s.Name()) + "!" + RangeAddress(a.row1, a.col1, a.row2, a.col2, true)) + "</definedName>";
  }
  for (const DefinedName& n : book_.names) {
    if (n.name.empty()) continue;
    std::string e = "<definedName " + Attr("name", n.name);
    if (n.scopeSheet != 0) {
      const Sheet* s = book_.SheetById(n.scopeSheet);
      if (s == nullptr) continue;
      e += Attr("localSheetId", std::to_string(book_.IndexOf(*s)));
    }
    if (n.hidden) e += "hidden=\"1\" ";
    if (!n.comment.empty()) e += Attr("comment", n.comment);
    std::string_view body = n.refersTo;
    if (!body.empty() && body.front() == '=') body.remove_prefix(1);
    e.back() = '>';
    e += XmlEscape(AddFuturePrefixes(body)) + "</definedName>";
    names += e;
  }
  // libxlsxwriter's own block (written for its names) gives way to the complete one.
  if (p.Rest().substr(0, 14) == "<definedNames>") {
    const std::size_t close = p.Rest().find("</definedNames>");
    if (close == std::string_view::npos) throw lost("definedNames");
    p.Skip(close + 15);
  }
  if (!names.empty()) p.Emit("<definedNames>" + names + "</definedNames>");
  return p.Finish();
}

std::string Writer::CorePart() const {
  const DocumentProperties& d = book_.properties;
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
  auto element = [&](const char* tag, const std::string& value) {
    if (!value.empty()) x += std::string("<") + tag + ">" + XmlEscape(value) + "</" + tag + ">";
  };
  auto date = [&](const char* tag, const Variant& value, bool always) {
    double serial = 0;
    if (value.IsNumber()) serial = value.Number();
    else if (always) serial = NowSerial();
    else return;
    x += std::string("<") + tag + " xsi:type=\"dcterms:W3CDTF\">" + IsoDateTime(serial) + "</" + tag + ">";
  };
  element("dc:title", d.title);
  element("dc:subject", d.subject);
  element("dc:creator", d.author);
  element("cp:keywords", d.keywords);
  element("dc:description", d.comments);
  element("cp:lastModifiedBy", d.lastAuthor);
  element("cp:revision", d.revision);
  if (d.lastPrinted.IsNumber()) x += "<cp:lastPrinted>" + IsoDateTime(d.lastPrinted.Number()) + "</cp:lastPrinted>";
  date("dcterms:created", d.created, true);
  date("dcterms:modified", d.modified, false);
  element("cp:category", d.category);
  element("cp:contentStatus", d.contentStatus);
  x += "</cp:coreProperties>";
  return x;
}

std::string Writer::AppPart() const {
  const DocumentProperties& d = book_.properties;
  const std::string count = std::to_string(book_.SheetCount());
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
      "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
  x += "<Application>" + XmlEscape(d.application.empty() ? "Microsoft Excel" : d.application) + "</Application>";
  x += "<DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>";
  x += "<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\"><vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
       "<vt:variant><vt:i4>" + count + "</vt:i4></vt:variant></vt:vector></HeadingPairs>";
  x += "<TitlesOfParts><vt:vector size=\"" + count + "\" baseType=\"lpstr\">";
  for (std::int32_t i = 0; i < book_.SheetCount(); ++i) x += "<vt:lpstr>" + XmlEscape(book_.SheetAt(i).Name()) + "</vt:lpstr>";
  x += "</vt:vector></TitlesOfParts>";
  if (!d.manager.empty()) x += "<Manager>" + XmlEscape(d.manager) + "</Manager>";
  if (!d.company.empty()) x += "<Company>" + XmlEscape(d.company) + "</Company>";
  x += "<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc>";
  if (!d.hyperlinkBase.empty()) x += "<HyperlinkBase>" + XmlEscape(d.hyperlinkBase) + "</HyperlinkBase>";
  x += "<HyperlinksChanged>false</HyperlinksChanged>";
  x += "<AppVersion>" + XmlEscape(d.appVersion.empty() ? "12.0000" : d.appVersion) + "</AppVersion>";
  if (!d.templateName.empty()) x += "<Template>" + XmlEscape(d.templateName) + "</Template>";
  x += "</Properties>";
  return x;
}

void Writer::Finish(const std::string& path, std::vector<SheetPatch>& patches) {
  PackageEditor editor(path);
  editor.Put("xl/workbook.xml", PatchWorkbookPart(editor.Read("xl/workbook.xml")));
  editor.Put("docProps/core.xml", CorePart());
  editor.Put("docProps/app.xml", AppPart());
  if (!quoteXfs_.empty()) editor.Put("xl/styles.xml", PatchStylesPart(editor.Read("xl/styles.xml")));
  if (macroEnabled_ && book_.vbaProject.empty()) {
    // An .xlsm must say so in its content types even without macros.
    std::string types = editor.Read("[Content_Types].xml");
    const std::string plain = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
    const std::size_t at = types.find(plain);
    if (at != std::string::npos) types.replace(at, plain.size(), "application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    editor.Put("[Content_Types].xml", std::move(types));
  }
  for (std::size_t i = 0; i < patches.size(); ++i) {
    if (patches[i].Empty()) continue;
    const std::string part = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    editor.Put(part, PatchSheetPart(editor.Read(part), patches[i]), true);
    patches[i] = SheetPatch{};
  }
  editor.Commit();
}

}  // namespace

void XlsxWriter::Write(const Book& book, const std::string& path, bool macroEnabled, const FileProgress& progress,
                       std::vector<std::string>& warnings) {
  if (book.SheetCount() == 0) throw IoError("a workbook needs at least one sheet");
  WarningList list;
  Writer writer(book, macroEnabled, progress, list);
  writer.Run(path);
  warnings = list.Lines();
}

}  // namespace tf::embedded::io
