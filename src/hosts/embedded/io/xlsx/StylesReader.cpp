/*
 * Event handler for the workbook styles part. Start and End track the open section and the open
 * font, fill, border, xf or dxf element through flags, and collect number-format codes, fonts,
 * fills, borders and cell formats into vectors in document order. Fonts, fills, borders and number
 * formats inside a dxf go into the current DiffStyle instead of the shared lists. Finish must run
 * after the parse: it resolves each cell format's ids against those lists, interns the resulting
 * CellStyle in the pool and records one style id per format index. Features that cannot be kept
 * become warnings rather than errors.
 */
#include "hosts/embedded/io/xlsx/StylesReader.h"

#include <algorithm>

#include "hosts/embedded/Palette.h"
#include "hosts/embedded/io/xlsx/BuiltinNumberFormats.h"
#include "hosts/embedded/io/IoError.h"
#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

namespace {

// A linear scan of the name table; a name that is not in the table gives None.
FillPattern PatternOf(std::string_view v) {
  static const std::pair<std::string_view, FillPattern> kNames[] = {
      {"none", FillPattern::None},           {"solid", FillPattern::Solid},
      {"mediumGray", FillPattern::MediumGray}, {"darkGray", FillPattern::DarkGray},
      {"lightGray", FillPattern::LightGray},   {"darkHorizontal", FillPattern::DarkHorizontal},
      {"darkVertical", FillPattern::DarkVertical}, {"darkDown", FillPattern::DarkDown},
      {"darkUp", FillPattern::DarkUp},         {"darkGrid", FillPattern::DarkGrid},
      {"darkTrellis", FillPattern::DarkTrellis}, {"lightHorizontal", FillPattern::LightHorizontal},
      {"lightVertical", FillPattern::LightVertical}, {"lightDown", FillPattern::LightDown},
      {"lightUp", FillPattern::LightUp},       {"lightGrid", FillPattern::LightGrid},
      {"lightTrellis", FillPattern::LightTrellis}, {"gray125", FillPattern::Gray125},
      {"gray0625", FillPattern::Gray0625},
  };
  for (const auto& [name, p] : kNames) {
    if (name == v) return p;
  }
  return FillPattern::None;
}

// Any name outside the table gives None, which is no line.
BorderStyle BorderStyleOf(std::string_view v) {
  static const std::pair<std::string_view, BorderStyle> kNames[] = {
      {"none", BorderStyle::None},       {"thin", BorderStyle::Thin},
      {"medium", BorderStyle::Medium},   {"dashed", BorderStyle::Dashed},
      {"dotted", BorderStyle::Dotted},   {"thick", BorderStyle::Thick},
      {"double", BorderStyle::Double},   {"hair", BorderStyle::Hair},
      {"mediumDashed", BorderStyle::MediumDashed}, {"dashDot", BorderStyle::DashDot},
      {"mediumDashDot", BorderStyle::MediumDashDot}, {"dashDotDot", BorderStyle::DashDotDot},
      {"mediumDashDotDot", BorderStyle::MediumDashDotDot}, {"slantDashDot", BorderStyle::SlantDashDot},
  };
  for (const auto& [name, s] : kNames) {
    if (name == v) return s;
  }
  return BorderStyle::None;
}

// Values outside this list give General.
HAlign HAlignOf(std::string_view v) {
  if (v == "left") return HAlign::Left;
  if (v == "center") return HAlign::Center;
  if (v == "right") return HAlign::Right;
  if (v == "fill") return HAlign::Fill;
  if (v == "justify") return HAlign::Justify;
  if (v == "centerContinuous") return HAlign::CenterContinuous;
  if (v == "distributed") return HAlign::Distributed;
  return HAlign::General;
}

// Anything else gives Bottom.
VAlign VAlignOf(std::string_view v) {
  if (v == "top") return VAlign::Top;
  if (v == "center") return VAlign::Center;
  if (v == "justify") return VAlign::Justify;
  if (v == "distributed") return VAlign::Distributed;
  return VAlign::Bottom;
}

// A u element without val means a single underline, and unrecognised words also give Single; only
// "none" turns it off.
Underline UnderlineOf(const char* v) {
  if (v == nullptr) return Underline::Single;
  const std::string_view s(v);
  if (s == "double") return Underline::Double;
  if (s == "singleAccounting") return Underline::SingleAccounting;
  if (s == "doubleAccounting") return Underline::DoubleAccounting;
  if (s == "none") return Underline::None;
  return Underline::Single;
}

Alignment ReadAlignment(const XmlAttrs& a) {
  Alignment al;
  al.horizontal = HAlignOf(a.View("horizontal"));
  al.vertical = VAlignOf(a.View("vertical"));
  al.wrapText = XmlBool(a.Get("wrapText"), false);
  al.shrinkToFit = XmlBool(a.Get("shrinkToFit"), false);
  // The indent is clamped rather than rejected: -3 becomes 0, and 300 becomes 250.
  al.indent = static_cast<std::int16_t>(std::clamp<std::int64_t>(IntAttr(a.Get("indent"), 0), 0, 250));
  const std::int64_t rotation = IntAttr(a.Get("textRotation"), 0);
  // Rotations from 0 to 180, and 255, are kept; any other value, such as 200 or -5, becomes 0
  // instead of being clamped.
  al.rotation = static_cast<std::int16_t>((rotation >= 0 && rotation <= 180) || rotation == 255 ? rotation : 0);
  // The reading order is clamped to 0–2.
  al.readingOrder = static_cast<std::uint8_t>(std::clamp<std::int64_t>(IntAttr(a.Get("readingOrder"), 0), 0, 2));
  return al;
}

}  // namespace

// Precedence is rgb, then theme, then indexed; an element with none of these gives Auto.
Color StylesReader::ReadColor(const XmlAttrs& a) const {
  if (const char* rgb = a.Get("rgb")) {
    std::string_view v(rgb);
    if (v.size() == 8) v.remove_prefix(2);  // the alpha byte; spreadsheets ignore it
    std::uint32_t value = 0;
    for (char c : v) {
      // Converts one hex digit; a single non-hex character makes the whole colour Auto.
      int h = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (h < 0) return Color::Auto();
      value = value * 16 + static_cast<std::uint32_t>(h);
    }
    // Only six digits count after the prefix is dropped: "FFFF0000" and "FF0000" both give
    // 0xFF0000, while "F00" gives Auto.
    return v.size() == 6 ? Color::FromRgb(value) : Color::Auto();
  }
  if (const char* theme = a.Get("theme")) {
    double tint = 0.0;
    if (const char* t = a.Get("tint")) {
      // A tint that does not parse, or that lies outside -1..1, is treated as no tint.
      if (!ParseDouble(t, tint) || tint < -1.0 || tint > 1.0) tint = 0.0;
    }
    const std::int64_t index = IntAttr(theme, 0);
    // The theme index is clamped to 0–11, so 15 becomes 11.
    return Color::FromTheme(static_cast<int>(std::clamp<std::int64_t>(index, 0, 11)), tint);
  }
  if (const char* indexed = a.Get("indexed")) {
    const std::int64_t index = IntAttr(indexed, 64);
    // The palette index is clamped to 0–255.
    return Color::FromIndex(static_cast<int>(std::clamp<std::int64_t>(index, 0, 255)));
  }
  return Color::Auto();
}

// Writes into dxfFont_ inside a dxf and into font_ otherwise. Inside a dxf, bold, italic, strike,
// underline and colour also set the matching has-flag on dxf_, so only the properties the dxf
// names override a cell's font.
void StylesReader::ReadFontChild(std::string_view name, const XmlAttrs& a) {
  Font& f = inDxf_ ? dxfFont_ : font_;
  if (name == "b") {
    f.bold = XmlBool(a.Get("val"), true);
    if (inDxf_) {
      dxf_.hasBold = true;
      dxf_.bold = f.bold;
    }
  } else if (name == "i") {
    f.italic = XmlBool(a.Get("val"), true);
    if (inDxf_) {
      dxf_.hasItalic = true;
      dxf_.italic = f.italic;
    }
  } else if (name == "strike") {
    f.strikethrough = XmlBool(a.Get("val"), true);
    if (inDxf_) {
      dxf_.hasStrikethrough = true;
      dxf_.strikethrough = f.strikethrough;
    }
  } else if (name == "u") {
    f.underline = UnderlineOf(a.Get("val"));
    if (inDxf_) {
      dxf_.hasUnderline = true;
      dxf_.underline = f.underline;
    }
  } else if (name == "vertAlign") {
    // Both flags come from the same val, so "baseline" clears both of them.
    f.superscript = a.View("val") == "superscript";
    f.subscript = a.View("val") == "subscript";
  } else if (name == "sz") {
    double size = 11.0;
    // The size is taken only when it parses and lies in 1..409; otherwise the size from the Font
    // reset at the font's start stays.
    if (ParseDouble(a.View("val"), size) && size >= 1.0 && size <= 409.0) f.size = size;
  } else if (name == "color") {
    f.color = ReadColor(a);
    // Theme colour "dark 1" without tint is what files write for the default text colour;
    // it is the automatic colour in every theme that keeps dark text on light cells.
    if (!inDxf_ && f.color == Color::FromTheme(1, 0.0)) f.color = Color::Auto();
    if (inDxf_) {
      dxf_.hasFontColor = true;
      dxf_.fontColor = f.color;
    }
  } else if (name == "name" || name == "rFont") {
    f.name = a.View("val");
  } else if (name == "family") {
    // The family is clamped to 0–14.
    f.family = static_cast<int>(std::clamp<std::int64_t>(IntAttr(a.Get("val"), 2), 0, 14));
  } else if (name == "outline") {
    f.outline = XmlBool(a.Get("val"), true);
  } else if (name == "shadow") {
    f.shadow = XmlBool(a.Get("val"), true);
  }
}

// While a font, fill, border or xf is open, its children are handled first and the function
// returns early, so a child is never mistaken for a section or list element.
void StylesReader::Start(std::string_view name, const XmlAttrs& a) {
  if (inFont_) {
    ReadFontChild(name, a);
    return;
  }
  if (inFill_) {
    if (name == "patternFill") {
      // Records whether patternType was present at all; End gives a dxf fill without it the solid
      // pattern.
      patternTypeGiven_ = a.Has("patternType");
      fill_.pattern = PatternOf(a.View("patternType"));
    } else if (name == "fgColor") {
      fgColor_ = ReadColor(a);
      hasFg_ = true;
    } else if (name == "bgColor") {
      bgColor_ = ReadColor(a);
      hasBg_ = true;
    } else if (name == "gradientFill") {
      warnings_.Add("gradient fills were not kept (the cells keep their other formatting)");
    }
    return;
  }
  if (inBorder_) {
    // An edge element selects the BorderLine that its color child fills. Any other child clears
    // edge_, so a color after it is dropped.
    if (name == "left" || name == "start") edge_ = &border_.left;
    else if (name == "right" || name == "end") edge_ = &border_.right;
    else if (name == "top") edge_ = &border_.top;
    else if (name == "bottom") edge_ = &border_.bottom;
    else if (name == "diagonal") edge_ = &border_.diagonal;
    else if (name == "color" && edge_ != nullptr) edge_->color = ReadColor(a);
    else edge_ = nullptr;
    // The style is read from the edge element itself, never from its color child.
    if (edge_ != nullptr && name != "color") edge_->style = BorderStyleOf(a.View("style"));
    return;
  }
  if (inXf_) {
    if (name == "alignment") xf_.alignment = ReadAlignment(a);
    else if (name == "protection") {
      // Without attributes, protection leaves cells locked and formulas visible.
      xf_.locked = XmlBool(a.Get("locked"), true);
      xf_.hidden = XmlBool(a.Get("hidden"), false);
    }
    return;
  }

  // Outside any open element, section names set section_. This keeps font, fill, border and xf
  // elements from being collected outside their own section, except inside a dxf.
  if (name == "numFmts") section_ = Section::NumFmts;
  else if (name == "fonts") section_ = Section::Fonts;
  else if (name == "fills") section_ = Section::Fills;
  else if (name == "borders") section_ = Section::Borders;
  else if (name == "cellStyleXfs") section_ = Section::CellStyleXfs;
  else if (name == "cellXfs") section_ = Section::CellXfs;
  else if (name == "cellStyles") section_ = Section::CellStyles;
  else if (name == "dxfs") section_ = Section::Dxfs;
  else if (name == "colors") section_ = Section::Colors;
  else if (name == "numFmt") {
    const std::int64_t id = IntAttr(a.Get("numFmtId"), -1);
    // Inside a dxf, the code is formatCode or else the built-in code for the id, and an empty code
    // becomes "General". Outside a dxf, only numFmts entries with a non-negative id are stored.
    if (inDxf_) {
      dxf_.hasNumberFormat = true;
      const char* code = a.Get("formatCode");
      dxf_.numberFormat = code ? std::string(code) : std::string(BuiltinFormatCode(id));
      if (dxf_.numberFormat.empty()) dxf_.numberFormat = "General";
    } else if (section_ == Section::NumFmts && id >= 0) {
      numFmts_[id] = a.View("formatCode");
    }
  } else if (name == "font" && (section_ == Section::Fonts || inDxf_)) {
    inFont_ = true;
    if (inDxf_) dxfFont_ = Font{};
    else font_ = Font{};
  } else if (name == "fill" && (section_ == Section::Fills || inDxf_)) {
    inFill_ = true;
    fill_ = Fill{};
    fgColor_ = bgColor_ = Color::Auto();
    hasFg_ = hasBg_ = patternTypeGiven_ = false;
  } else if (name == "border" && (section_ == Section::Borders || inDxf_)) {
    inBorder_ = true;
    border_ = Borders{};
    border_.diagonalUp = XmlBool(a.Get("diagonalUp"), false);
    border_.diagonalDown = XmlBool(a.Get("diagonalDown"), false);
    edge_ = nullptr;
  } else if (name == "xf" && section_ == Section::CellXfs) {
    inXf_ = true;
    xf_ = Xf{};
    xf_.numFmtId = IntAttr(a.Get("numFmtId"), 0);
    xf_.fontId = IntAttr(a.Get("fontId"), 0);
    xf_.fillId = IntAttr(a.Get("fillId"), 0);
    xf_.borderId = IntAttr(a.Get("borderId"), 0);
    xf_.quotePrefix = XmlBool(a.Get("quotePrefix"), false);
  } else if (name == "xf" && section_ == Section::CellStyleXfs && normalFontId_ < 0) {
    normalFontId_ = std::max<std::int64_t>(0, IntAttr(a.Get("fontId"), 0));  // the "Normal" style's font
  } else if (name == "dxf" && section_ == Section::Dxfs) {
    inDxf_ = true;
    dxf_ = DiffStyle{};
  } else if (name == "cellStyle" && section_ == Section::CellStyles) {
    // Built-in named styles (Normal, Hyperlink, ...) carry a builtinId and come back with the
    // program; only the workbook's own named styles are lost.
    if (!a.Has("builtinId")) warnings_.Add("the workbook's own named cell styles were not kept (cells keep their formatting)");
  } else if (section_ == Section::Colors && name == "rgbColor") {
    // Files often repeat the standard palette; only a changed one is lost.
    const Color c = ReadColor(a);
    // Each rgbColor is compared with the standard palette at its position, which paletteIndex_
    // counts. Entries that differ warn, except at positions 64 and 65.
    if (c.kind != Color::Kind::Rgb || c.rgb != ResolveRgb(Color::FromIndex(paletteIndex_), ColorRole::Text)) {
      if (paletteIndex_ != 64 && paletteIndex_ != 65) {
        warnings_.Add("the workbook's own colour palette was not kept (indexed colours use the standard palette)");
      }
    }
    ++paletteIndex_;
  }
}

// Each closing element commits what was collected to its list, or to dxf_ when inside a dxf.
void StylesReader::End(std::string_view name) {
  if (inFont_ && name == "font") {
    inFont_ = false;
    // Fonts inside a dxf are not pushed, so the indices of fonts_ stay the fontId values that cell
    // formats use.
    if (!inDxf_) fonts_.push_back(font_);
    return;
  }
  if (inFill_ && name == "fill") {
    inFill_ = false;
    Fill f;
    if (inDxf_) {
      // A differential fill without a pattern type is solid, and its colour is the bgColor.
      f.pattern = patternTypeGiven_ ? fill_.pattern : FillPattern::Solid;
      if (f.pattern == FillPattern::Solid) {
        f.color = hasBg_ ? bgColor_ : fgColor_;
      } else {
        f.color = bgColor_;
        f.patternColor = fgColor_;
      }
      dxf_.hasFill = true;
      dxf_.fill = f;
    } else {
      // In a normal fill, solid uses fgColor, other patterns use bgColor behind the fgColor
      // pattern, and None keeps the default Fill colours.
      f.pattern = fill_.pattern;
      if (f.pattern == FillPattern::Solid) {
        f.color = fgColor_;
      } else if (f.pattern != FillPattern::None) {
        f.color = bgColor_;
        f.patternColor = fgColor_;
      }
      fills_.push_back(f);
    }
    return;
  }
  // Inside a border, every end tag returns early, so edge end tags never close a section.
  if (inBorder_) {
    if (name == "border") {
      inBorder_ = false;
      if (inDxf_) {
        dxf_.hasBorders = true;
        dxf_.borders = border_;
      } else {
        borders_.push_back(border_);
      }
    }
    return;
  }
  if (inXf_ && name == "xf") {
    inXf_ = false;
    xfs_.push_back(xf_);
    return;
  }
  if (inDxf_ && name == "dxf") {
    inDxf_ = false;
    dxfs_.push_back(dxf_);
    return;
  }
  if (name == "numFmts" || name == "fonts" || name == "fills" || name == "borders" || name == "cellStyleXfs" ||
      name == "cellXfs" || name == "cellStyles" || name == "dxfs" || name == "colors") {
    // Closing a section element returns to no section.
    section_ = Section::None;
  }
}

void StylesReader::Finish() {
  // The workbook's default font is its "Normal" style's: the engine's default style takes it,
  // so cells in it are in the default style and a save keeps it as the default font.
  const std::int64_t normal = normalFontId_ < 0 ? 0 : normalFontId_;
  // The default font is set before any format is interned; with no fonts at all it is left
  // unchanged.
  if (normal < static_cast<std::int64_t>(fonts_.size())) pool_.SetDefaultFont(fonts_[static_cast<std::size_t>(normal)]);
  // Caches numFmtId to interned format id, so each code is interned once per id.
  std::map<std::int64_t, std::uint32_t> formatIds;
  bool unknownFormat = false;
  xfStyles_.reserve(xfs_.size());
  for (std::size_t i = 0; i < xfs_.size(); ++i) {
    const Xf& x = xfs_[i];
    auto missing = [&](const char* what, std::int64_t id) {
      return IoError("the styles part is damaged: cell format " + std::to_string(i) + " refers to " + what + " " +
                     std::to_string(id) + ", which does not exist");
    };
    CellStyle s;
    auto fid = formatIds.find(x.numFmtId);
    if (fid == formatIds.end()) {
      std::string code;
      auto custom = numFmts_.find(x.numFmtId);
      if (custom != numFmts_.end()) {
        code = custom->second;
      } else {
        code = std::string(BuiltinFormatCode(x.numFmtId));
        // An id found in neither the custom nor the built-in table becomes "General", and one
        // warning is added after the loop.
        if (code.empty()) {
          unknownFormat = true;
          code = "General";
        }
      }
      // A custom entry with an empty formatCode also becomes "General", without a warning.
      if (code.empty()) code = "General";
      fid = formatIds.emplace(x.numFmtId, pool_.InternFormat(code)).first;
    }
    s.numberFormat = fid->second;
    // An id out of range throws, except id 0 when the list is empty, where the CellStyle's default
    // font stays. For example, fontId 3 with two fonts throws, and fontId 0 with no fonts gives
    // the default.
    if (x.fontId < 0 || x.fontId >= static_cast<std::int64_t>(fonts_.size())) {
      if (!fonts_.empty() || x.fontId != 0) throw missing("font", x.fontId);
    } else {
      s.font = fonts_[static_cast<std::size_t>(x.fontId)];
    }
    if (x.fillId < 0 || x.fillId >= static_cast<std::int64_t>(fills_.size())) {
      if (!fills_.empty() || x.fillId != 0) throw missing("fill", x.fillId);
    } else {
      s.fill = fills_[static_cast<std::size_t>(x.fillId)];
    }
    if (x.borderId < 0 || x.borderId >= static_cast<std::int64_t>(borders_.size())) {
      if (!borders_.empty() || x.borderId != 0) throw missing("border", x.borderId);
    } else {
      s.borders = borders_[static_cast<std::size_t>(x.borderId)];
    }
    s.alignment = x.alignment;
    s.locked = x.locked;
    s.formulaHidden = x.hidden;
    s.quotePrefix = x.quotePrefix;
    // xfStyles_[i] becomes the style id of cells with s="i".
    xfStyles_.push_back(pool_.Intern(s));
  }
  // At most one warning is added, however many formats used unknown ids.
  if (unknownFormat) warnings_.Add("number formats named by an unknown id were read as \"General\"");
}

}  // namespace tf::embedded::io
