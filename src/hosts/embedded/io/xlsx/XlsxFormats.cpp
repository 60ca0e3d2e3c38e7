/*
 * Turns the book's cell styles, conditional-format styles and default font into libxlsxwriter
 * formats and styles XML for one written workbook. Formats are made lazily per style id and
 * cached. Every colour passes through LxwColor. When the book's theme part can be parsed again,
 * LxwColor maps each theme colour to an RGB value no other colour uses, and records the pair in
 * ThemeColors() so the styles part can take the theme reference back afterwards. The constructor
 * fixes whether the theme is kept and what the body font is, so it governs every later call, and
 * QuotePrefixXfs is only meaningful once the sheets are written.
 */
#include "hosts/embedded/io/xlsx/XlsxFormats.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/package/MemoryPackage.h"
#include "hosts/embedded/io/xlsx/BuiltinNumberFormats.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"
#include "hosts/embedded/io/xlsx/ThemeReader.h"

namespace tf::embedded::io {

namespace {

// Formats the low 24 bits as an opaque ARGB hex string: 0x1234AB gives "FF1234AB", and the buffer
// holds those 8 characters and the terminator.
std::string HexRgb(std::uint32_t rgb) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "FF%06X", rgb & 0xFFFFFFu);
  return buf;
}

// A zero tint is left out, so index 4 with tint 0.4 gives theme="4" tint="0.4", while index 4 with
// tint 0 gives just theme="4".
std::string ThemeColorAttrs(const Color& c) {
  std::string attrs = "theme=\"" + std::to_string(c.index) + "\"";
  if (c.tint != 0.0) attrs += " tint=\"" + NumberText(c.tint) + "\"";
  return attrs;
}

}  // namespace

XlsxFormats::XlsxFormats(const Book& book, lxw_workbook* workbook)
    : book_(book), wb_(workbook), defaultFont_(book.styles.Get(0).font) {
  // Without a theme part, themeKept_ stays false: theme colours are resolved to RGB values and
  // Calibri counts as the body font.
  if (book.themePart.empty()) return;
  // The workbook's theme is written back: theme colours stay theme colours, and fonts of the
  // theme's body font keep showing as it.
  try {
    MemoryPackage part;
    part.Add("theme.xml", book.themePart);
    ThemeReader theme;
    // Parsing again only tells whether the part is still readable and yields its body font; the
    // part's text is what gets written.
    theme.ParsePart(part, "theme.xml", "the theme part", 64);
    themeKept_ = true;
    minorFont_ = theme.minorFont;
  } catch (const std::exception&) {
    themeKept_ = false;  // a part the reader took but cannot read again: the standard theme
  }
}

std::uint32_t XlsxFormats::LxwColor(const Color& c, ColorRole role) {
  // An automatic colour sets nothing, so the format keeps libxlsxwriter's default for that
  // property.
  if (c.kind == Color::Kind::Auto) return LXW_COLOR_UNSET;
  if (c.kind == Color::Kind::Theme && themeKept_) return StandIn(c);
  const std::uint32_t rgb = ResolveRgb(c, role);
  // A resolved black of 0 would read as unset and be dropped, so it is passed as LXW_COLOR_BLACK
  // instead.
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;  // 0 means "unset" to libxlsxwriter
}

// libxlsxwriter writes colours as RGB only: a theme colour goes through it as an RGB value no
// other colour of the book uses, and the styles part gets the theme colour in its place.
std::uint32_t XlsxFormats::StandIn(const Color& c) {
  // Keyed by theme index and tint, so each distinct pair gets one RGB value and later calls for it
  // return the same value.
  const auto key = std::make_pair(c.index, c.tint);
  if (auto it = standIns_.find(key); it != standIns_.end()) return it->second;
  // On the first call, every RGB or indexed colour the book can write is collected, resolved in
  // both roles since either may be written, so no generated value can match a real colour. The
  // three fixed values added afterwards also leave usedRgb_ non-empty, so this scan runs once.
  if (usedRgb_.empty()) {
    auto note = [&](const Color& x) {
      if (x.kind == Color::Kind::Rgb || x.kind == Color::Kind::Indexed) {
        usedRgb_.insert(ResolveRgb(x, ColorRole::Text));
        usedRgb_.insert(ResolveRgb(x, ColorRole::Fill));
      }
    };
    for (std::uint32_t id = 0; id < book_.styles.Size(); ++id) {
      const CellStyle& st = book_.styles.Get(id);
      for (const Color* x : {&st.font.color, &st.fill.color, &st.fill.patternColor, &st.borders.left.color, &st.borders.right.color,
                             &st.borders.top.color, &st.borders.bottom.color, &st.borders.diagonal.color}) {
        note(*x);
      }
    }
    for (std::int32_t i = 0; i < book_.SheetCount(); ++i) {
      const Sheet& sheet = book_.SheetAt(i);
      note(sheet.tabColor);
      for (const ConditionalFormat& cf : sheet.conditionalFormats) {
        for (const Color* x : {&cf.format.fontColor, &cf.format.fill.color, &cf.format.fill.patternColor, &cf.format.borders.left.color,
                               &cf.format.borders.right.color, &cf.format.borders.top.color, &cf.format.borders.bottom.color}) {
          note(*x);
        }
      }
    }
    usedRgb_.insert(0x000000);
    usedRgb_.insert(0x0000FF);  // libxlsxwriter's own hyperlink colour
    usedRgb_.insert(0xFFFFFF);
  }
  while (usedRgb_.count(nextStandIn_) != 0) ++nextStandIn_;
  const std::uint32_t rgb = nextStandIn_++;
  usedRgb_.insert(rgb);
  standIns_.emplace(key, rgb);
  // Records the generated RGB text and the theme attributes it must be swapped back to in the
  // styles part.
  themeColors_.emplace_back(HexRgb(rgb), ThemeColorAttrs(c));
  return rgb;
}

std::string XlsxFormats::ThemeAttrs(const Color& c) const { return ThemeColorAttrs(c); }

std::string XlsxFormats::DefaultFontXml() const {
  // Font 0 of the written styles is libxlsxwriter's Calibri 11 of scheme "minor": right when
  // that is the book's default font and the theme's body font.
  const bool calibriTheme = !themeKept_ || minorFont_.empty() || minorFont_ == "Calibri";
  if (defaultFont_ == Font{} && calibriTheme) return {};
  const Font& f = defaultFont_;
  std::string x = "<font>";
  if (f.bold) x += "<b/>";
  if (f.italic) x += "<i/>";
  if (f.strikethrough) x += "<strike/>";
  if (f.outline) x += "<outline/>";
  if (f.shadow) x += "<shadow/>";
  // Indexed by the Underline value, for the underline kinds written with a val attribute.
  static const char* const kUnderline[] = {"", "", "double", "singleAccounting", "doubleAccounting"};
  if (f.underline == Underline::Single) x += "<u/>";
  else if (f.underline != Underline::None) x += "<u val=\"" + std::string(kUnderline[static_cast<int>(f.underline)]) + "\"/>";
  if (f.superscript) x += "<vertAlign val=\"superscript\"/>";
  if (f.subscript) x += "<vertAlign val=\"subscript\"/>";
  x += "<sz val=\"" + NumberText(f.size) + "\"/>";
  // An automatic font colour is written as theme colour 1. A theme colour keeps its theme
  // reference only while the theme is kept; otherwise it is resolved to RGB.
  if (f.color.kind == Color::Kind::Auto) x += "<color theme=\"1\"/>";
  else if (f.color.kind == Color::Kind::Theme && themeKept_) x += "<color " + ThemeColorAttrs(f.color) + "/>";
  else x += "<color rgb=\"" + HexRgb(ResolveRgb(f.color, ColorRole::Text)) + "\"/>";
  // An empty font name falls back to Calibri, as Format does.
  x += "<name val=\"" + XmlEscape(f.name.empty() ? "Calibri" : f.name) + "\"/>";
  x += "<family val=\"" + std::to_string(f.family) + "\"/>";
  // The minor scheme marks the font as the theme's body font, so it is set only when the name
  // matches that font, which is Calibri when no theme is kept.
  if (themeKept_ ? f.name == minorFont_ : f.name == "Calibri") x += "<scheme val=\"minor\"/>";
  return x + "</font>";
}

// Each edge that has a style gets that style and, unless its colour is automatic, its colour,
// resolved in the text role. Diagonals are left to Format.
void XlsxFormats::SetEdges(lxw_format* f, const Borders& b) {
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

lxw_format* XlsxFormats::DefaultFormat() {
  // Created on first request and reused after that, so every stated default shares one blank
  // format.
  if (defaultFormat_ == nullptr) defaultFormat_ = workbook_add_format(wb_);
  return defaultFormat_;
}

lxw_format* XlsxFormats::Format(StyleId id) {
  if (id == 0) return nullptr;
  // The cache grows to the highest id asked for, and new slots start unmade.
  if (id >= formats_.size()) {
    formats_.resize(id + 1, nullptr);
    made_.resize(id + 1, 0);
  }
  // made_ marks a style already handled, so each style gets at most one workbook_add_format call.
  if (made_[id]) return formats_[id];
  made_[id] = 1;
  const CellStyle& s = book_.styles.Get(id);
  lxw_format* f = workbook_add_format(wb_);
  const std::string& code = book_.styles.FormatCode(s.numberFormat);
  // General is libxlsxwriter's default and is not set. A code with a built-in id is set by index,
  // and any other code by its text.
  if (code != "General") {
    const std::int32_t builtin = BuiltinFormatId(code);
    if (builtin >= 0) format_set_num_format_index(f, static_cast<std::uint8_t>(builtin));
    else format_set_num_format(f, code.c_str());
  }
  // The book's default font is font 0 of the written styles (libxlsxwriter's own default font,
  // rewritten afterwards): a format in it sets no font of its own. Any other font is stated
  // whole, and one that would look like libxlsxwriter's default to it is told apart by an
  // explicit theme text colour, which writes the same.
  const Font& font = s.font;
  if (!(font == defaultFont_)) {
    format_set_font_name(f, font.name.empty() ? "Calibri" : font.name.c_str());
    format_set_font_size(f, font.size);
    if (font.bold) format_set_bold(f);
    if (font.italic) format_set_italic(f);
    if (font.underline != Underline::None) format_set_underline(f, static_cast<std::uint8_t>(font.underline));
    if (font.strikethrough) format_set_font_strikeout(f);
    if (font.superscript) format_set_font_script(f, LXW_FONT_SUPERSCRIPT);
    if (font.subscript) format_set_font_script(f, LXW_FONT_SUBSCRIPT);
    if (font.outline) format_set_font_outline(f);
    if (font.shadow) format_set_font_shadow(f);
    format_set_font_family(f, static_cast<std::uint8_t>(font.family));
    if (const lxw_color_t c = LxwColor(font.color, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_font_color(f, c);
    if (font == Font{}) format_set_theme(f, 1);
    // libxlsxwriter marks Calibri as the theme's body font; in a theme with another body font
    // that would change how the cell shows.
    if (font.name == "Calibri" && themeKept_ && !minorFont_.empty() && minorFont_ != "Calibri") format_set_font_scheme(f, "none");
  }

  const Fill& fill = s.fill;
  if (fill.pattern != FillPattern::None) {
    format_set_pattern(f, static_cast<std::uint8_t>(fill.pattern));
    // libxlsxwriter swaps the colours of a solid fill: its background is the cell's colour.
    if (const lxw_color_t c = LxwColor(fill.color, ColorRole::Fill); c != LXW_COLOR_UNSET) format_set_bg_color(f, c);
    // For a non-solid pattern, the pattern colour is the foreground and is resolved in the text
    // role.
    if (fill.pattern != FillPattern::Solid) {
      if (const lxw_color_t c = LxwColor(fill.patternColor, ColorRole::Text); c != LXW_COLOR_UNSET) format_set_fg_color(f, c);
    }
  }

  const Borders& b = s.borders;
  SetEdges(f, b);
  // A diagonal is written only when it has both a style and a direction; with both direction flags
  // set it gets the up-and-down type.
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
  // kH and kV are indexed by the enum values. General and Bottom are libxlsxwriter's defaults and
  // are not set.
  if (a.horizontal != HAlign::General) format_set_align(f, kH[static_cast<int>(a.horizontal)]);
  if (a.vertical != VAlign::Bottom) format_set_align(f, kV[static_cast<int>(a.vertical)]);
  if (a.wrapText) format_set_text_wrap(f);
  if (a.shrinkToFit) format_set_shrink(f);
  // Indents above 250 are clamped to 250 before the narrowing cast.
  if (a.indent > 0) format_set_indent(f, static_cast<std::uint8_t>(std::min<int>(a.indent, 250)));
  // Rotation 255 (vertical text) becomes 270. Values 91 to 180, which are angles below horizontal,
  // become negative, so 135 gives 90 - 135 = -45. Values 1 to 90 pass unchanged, and any other
  // value sets no rotation.
  if (a.rotation == 255) format_set_rotation(f, 270);
  else if (a.rotation > 90 && a.rotation <= 180) format_set_rotation(f, static_cast<std::int16_t>(90 - a.rotation));
  else if (a.rotation > 0 && a.rotation <= 90) format_set_rotation(f, a.rotation);
  if (a.readingOrder > 0) format_set_reading_order(f, a.readingOrder);
  if (!s.locked) format_set_unlocked(f);
  if (s.formulaHidden) format_set_hidden(f);
  // libxlsxwriter has no quote-prefix setter, so the format is kept for QuotePrefixXfs to report.
  if (s.quotePrefix) quotePrefixFormats_.push_back(f);
  formats_[id] = f;
  return f;
}

lxw_format* XlsxFormats::Dxf(const DiffStyle& d) {
  // Each call makes a new, uncached format. Only properties marked present are set, and a present
  // flag with a false value, such as hasBold with bold false, sets nothing.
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
  if (d.hasBorders) SetEdges(f, d.borders);
  return f;
}

std::vector<std::int32_t> XlsxFormats::QuotePrefixXfs() const {
  std::vector<std::int32_t> xfs;
  // Reads each recorded format's xf index, in the order the formats were made.
  for (lxw_format* f : quotePrefixFormats_) xfs.push_back(lxw_format_get_xf_index(f));
  return xfs;
}

}  // namespace tf::embedded::io
