#include "hosts/embedded/io/xlsx/XlsxFormats.h"

#include <xlsxwriter.h>

#include <algorithm>

#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/xlsx/BuiltinNumberFormats.h"

namespace tf::embedded::io {

std::uint32_t XlsxFormats::LxwColor(const Color& c, ColorRole role) const {
  if (c.kind == Color::Kind::Auto) return LXW_COLOR_UNSET;
  const std::uint32_t rgb = ResolveRgb(c, role);
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;  // 0 means "unset" to libxlsxwriter
}

lxw_format* XlsxFormats::DefaultFormat() {
  if (defaultFormat_ == nullptr) defaultFormat_ = workbook_add_format(wb_);
  return defaultFormat_;
}

lxw_format* XlsxFormats::Format(StyleId id) {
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

lxw_format* XlsxFormats::Dxf(const DiffStyle& d) {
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

std::vector<std::int32_t> XlsxFormats::QuotePrefixXfs() const {
  std::vector<std::int32_t> xfs;
  for (lxw_format* f : quotePrefixFormats_) xfs.push_back(lxw_format_get_xf_index(f));
  return xfs;
}

}  // namespace tf::embedded::io
