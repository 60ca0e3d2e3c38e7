#include "hosts/embedded/StyleAccess.h"

#include <cmath>

#include "base/Convert.h"
#include "base/Text.h"
#include "hosts/embedded/Palette.h"

namespace tf::embedded {

using host::StyleProperty;
namespace h = host;

namespace {

double Num(const Variant& v) { return ToDouble(v).value_or(0.0); }
// A Boolean is taken as it is. Any other value is true only when its number is non-zero, so a
// value with no numeric reading is false.
bool Flag(const Variant& v) {
  if (v.IsBoolean()) return v.Bool();
  return Num(v) != 0.0;
}

// One row of a conversion table. The model number is the value of the model enumerator, which the
// callers cast back to HAlign, VAlign, Underline or FillPattern.
struct IntPair {
  std::int32_t host;
  std::uint8_t model;
};

// Each host alignment constant maps to the HAlign value with the same position. ToHost falls back
// to the first row, General.
constexpr IntPair kHAligns[] = {{h::xlHAlignGeneral, 0}, {h::xlHAlignLeft, 1}, {h::xlHAlignCenter, 2},
                                {h::xlHAlignRight, 3}, {h::xlHAlignFill, 4}, {h::xlHAlignJustify, 5},
                                {h::xlHAlignCenterAcrossSelection, 6}, {h::xlHAlignDistributed, 7}};
constexpr IntPair kVAligns[] = {{h::xlVAlignBottom, 0}, {h::xlVAlignTop, 1}, {h::xlVAlignCenter, 2},
                                {h::xlVAlignJustify, 3}, {h::xlVAlignDistributed, 4}};
constexpr IntPair kUnderlines[] = {{h::xlUnderlineStyleNone, 0}, {h::xlUnderlineStyleSingle, 1},
                                   {h::xlUnderlineStyleDouble, 2}, {h::xlUnderlineStyleSingleAccounting, 3},
                                   {h::xlUnderlineStyleDoubleAccounting, 4}};
// FillPattern order: None, Solid, MediumGray, DarkGray, LightGray, DarkHorizontal, DarkVertical,
// DarkDown, DarkUp, DarkGrid, DarkTrellis, LightHorizontal, LightVertical, LightDown, LightUp,
// LightGrid, LightTrellis, Gray125, Gray0625.
constexpr IntPair kPatterns[] = {
    {h::xlPatternNone, 0},  {h::xlPatternSolid, 1},          {h::xlPatternGray50, 2},
    {h::xlPatternGray75, 3}, {h::xlPatternGray25, 4},        {h::xlPatternHorizontal, 5},
    {h::xlPatternVertical, 6}, {h::xlPatternDown, 7},        {h::xlPatternUp, 8},
    {h::xlPatternChecker, 9}, {h::xlPatternSemiGray75, 10},  {h::xlPatternLightHorizontal, 11},
    {h::xlPatternLightVertical, 12}, {h::xlPatternLightDown, 13}, {h::xlPatternLightUp, 14},
    {h::xlPatternGrid, 15}, {h::xlPatternCrissCross, 16},    {h::xlPatternGray16, 17},
    {h::xlPatternGray8, 18}};

// A linear search by host value. When the host value is not in the table it returns false and
// leaves `model` untouched, so callers can use it both to validate a value and to skip an unknown
// one.
template <std::size_t N>
bool ToModel(const IntPair (&table)[N], std::int32_t host, std::uint8_t& model) {
  for (const IntPair& p : table) {
    if (p.host == host) {
      model = p.model;
      return true;
    }
  }
  return false;
}

// Returns the host value of the first row with this model number. An unknown model number gives
// the first row's host value, for example xlUnderlineStyleNone for underlines.
template <std::size_t N>
std::int32_t ToHost(const IntPair (&table)[N], std::uint8_t model) {
  for (const IntPair& p : table) {
    if (p.model == model) return p.host;
  }
  return table[0].host;
}

// A border style as the host's line style and weight.
void LineToHost(BorderStyle s, std::int32_t& lineStyle, std::int32_t& weight) {
  // None reports a thin weight. ApplyBorderProperty reads the current pair before it changes one
  // half, so setting xlDash on an empty line gives HostToLine(xlDash, xlThin), which is Dashed.
  switch (s) {
    case BorderStyle::None: lineStyle = h::xlLineStyleNone; weight = h::xlThin; return;
    case BorderStyle::Thin: lineStyle = h::xlContinuous; weight = h::xlThin; return;
    case BorderStyle::Medium: lineStyle = h::xlContinuous; weight = h::xlMedium; return;
    case BorderStyle::Thick: lineStyle = h::xlContinuous; weight = h::xlThick; return;
    case BorderStyle::Hair: lineStyle = h::xlContinuous; weight = h::xlHairline; return;
    case BorderStyle::Dotted: lineStyle = h::xlDot; weight = h::xlThin; return;
    case BorderStyle::Dashed: lineStyle = h::xlDash; weight = h::xlThin; return;
    case BorderStyle::MediumDashed: lineStyle = h::xlDash; weight = h::xlMedium; return;
    case BorderStyle::DashDot: lineStyle = h::xlDashDot; weight = h::xlThin; return;
    case BorderStyle::MediumDashDot: lineStyle = h::xlDashDot; weight = h::xlMedium; return;
    case BorderStyle::DashDotDot: lineStyle = h::xlDashDotDot; weight = h::xlThin; return;
    case BorderStyle::MediumDashDotDot: lineStyle = h::xlDashDotDot; weight = h::xlMedium; return;
    // SlantDashDot has only one weight here, and HostToLine ignores the weight for it.
    case BorderStyle::SlantDashDot: lineStyle = h::xlSlantDashDot; weight = h::xlMedium; return;
    // Double reports a thick weight. Reading its weight and writing it back gives Double again,
    // because HostToLine ignores the weight for xlDouble.
    case BorderStyle::Double: lineStyle = h::xlDouble; weight = h::xlThick; return;
  }
}

// The reverse of LineToHost. A medium or thick weight picks the Medium variant of a dashed style:
// xlDash with xlThick gives MediumDashed, which then reads back as xlMedium. Any line style not
// listed, including xlLineStyleNone, gives None.
BorderStyle HostToLine(std::int32_t lineStyle, std::int32_t weight) {
  const bool heavy = weight == h::xlMedium || weight == h::xlThick;
  switch (lineStyle) {
    case h::xlContinuous:
      // For a continuous line, any weight that is not hairline, medium or thick gives Thin.
      if (weight == h::xlHairline) return BorderStyle::Hair;
      if (weight == h::xlMedium) return BorderStyle::Medium;
      if (weight == h::xlThick) return BorderStyle::Thick;
      return BorderStyle::Thin;
    case h::xlDash: return heavy ? BorderStyle::MediumDashed : BorderStyle::Dashed;
    case h::xlDashDot: return heavy ? BorderStyle::MediumDashDot : BorderStyle::DashDot;
    case h::xlDashDotDot: return heavy ? BorderStyle::MediumDashDotDot : BorderStyle::DashDotDot;
    case h::xlDot: return BorderStyle::Dotted;
    case h::xlDouble: return BorderStyle::Double;
    case h::xlSlantDashDot: return BorderStyle::SlantDashDot;
    default: return BorderStyle::None;
  }
}

bool IsLineStyle(std::int32_t v) {
  return v == h::xlContinuous || v == h::xlDash || v == h::xlDashDot || v == h::xlDashDotDot || v == h::xlDot ||
         v == h::xlDouble || v == h::xlSlantDashDot || v == h::xlLineStyleNone;
}
bool IsWeight(std::int32_t v) { return v == h::xlHairline || v == h::xlThin || v == h::xlMedium || v == h::xlThick; }

// Rotation 0 becomes horizontal and 255 becomes stacked vertical. Values 1 to 90 pass through
// unchanged, and 91 to 180 become negative: 135 gives 90 - 135 = -45, and 180 gives -90.
std::int32_t HostOrientation(std::int16_t rotation) {
  if (rotation == 0) return -4128;  // xlHorizontal
  if (rotation == 255) return -4166;  // xlVertical (stacked)
  if (rotation <= 90) return rotation;
  return 90 - rotation;
}

// The inverse of HostOrientation, with upward read as 90 and downward as 180. A negative angle
// becomes 90 minus it: -45 gives 135. Non-negative values are kept as they are.
std::int16_t ModelRotation(std::int32_t orientation) {
  switch (orientation) {
    case -4128: return 0;
    case -4166: return 255;
    case -4171: return 90;   // xlUpward
    case -4170: return 180;  // xlDownward
    default: return static_cast<std::int16_t>(orientation >= 0 ? orientation : 90 - orientation);
  }
}

}  // namespace

// A model value that is not in the table reads as the host's General or Bottom alignment.
std::int32_t HostHAlign(HAlign value) { return ToHost(kHAligns, static_cast<std::uint8_t>(value)); }
std::int32_t HostVAlign(VAlign value) { return ToHost(kVAligns, static_cast<std::uint8_t>(value)); }

// These four properties apply to a border line and not to the cell style. ApplyDiffProperty sends
// them to ApplyBorderProperty.
bool IsBorderProperty(StyleProperty p) {
  return p == StyleProperty::BorderLineStyle || p == StyleProperty::BorderWeight || p == StyleProperty::BorderColor ||
         p == StyleProperty::BorderColorIndex;
}

// The numeric check accepts numbers, Booleans and texts that ParseNumber reads. Numbers are
// truncated to int32 before a table lookup, so 2.7 is checked as 2.
std::string CheckStyleValue(StyleProperty p, const Variant& v) {
  auto numeric = [&]() -> bool { return v.IsNumber() || v.IsBoolean() || (v.IsString() && ParseNumber(v.Text())); };
  std::uint8_t m = 0;
  Color c;
  switch (p) {
    case StyleProperty::NumberFormat:
    case StyleProperty::FontName:
    case StyleProperty::FontStyle:
      // ApplyStyleProperty stores a trimmed font name, so a name of only spaces is rejected here.
      if (!v.IsString()) return "a text is expected";
      if (p == StyleProperty::FontName && Trim(v.Text()).empty()) return "a font name cannot be empty";
      return {};
    case StyleProperty::FontSize:
      // The bounds are inclusive: 409 passes and 0.5 fails.
      if (!numeric() || Num(v) < 1 || Num(v) > 409) return "a font size from 1 to 409 points is expected";
      return {};
    case StyleProperty::FontUnderline:
      if (!numeric()) return "an underline style is expected";
      // A Boolean is accepted for underline. ApplyStyleProperty maps True to single and False to
      // none.
      if (v.IsBoolean()) return {};
      if (!ToModel(kUnderlines, static_cast<std::int32_t>(Num(v)), m)) return "not an underline style";
      return {};
    case StyleProperty::FontColor:
    case StyleProperty::InteriorColor:
    case StyleProperty::InteriorPatternColor:
    case StyleProperty::BorderColor:
      // Colours must lie in the 24-bit range from 0 to 16777215.
      if (!numeric() || Num(v) < 0 || Num(v) > 16777215) return "a colour from 0 to 16777215 is expected";
      return {};
    case StyleProperty::FontColorIndex:
    case StyleProperty::InteriorPatternColorIndex:
    case StyleProperty::BorderColorIndex:
      // xlNone also passes. When FromHostColorIndex does not map it, ApplyStyleProperty sets the
      // automatic colour.
      if (!numeric() || !FromHostColorIndex(static_cast<std::int32_t>(Num(v)), c)) {
        if (numeric() && static_cast<std::int32_t>(Num(v)) == h::xlNone) return {};
        return "a colour index from 1 to 56 is expected";
      }
      return {};
    case StyleProperty::InteriorColorIndex:
      if (!numeric()) return "a colour index is expected";
      // xlColorIndexNone passes here, and ApplyStyleProperty turns it into an empty fill.
      if (static_cast<std::int32_t>(Num(v)) == h::xlColorIndexNone) return {};
      if (!FromHostColorIndex(static_cast<std::int32_t>(Num(v)), c)) return "a colour index from 1 to 56 is expected";
      return {};
    case StyleProperty::InteriorPattern:
      // xlAutomatic is accepted although it is not in kPatterns. ApplyStyleProperty treats it as
      // Solid when the cell has no pattern.
      if (!numeric() || (!ToModel(kPatterns, static_cast<std::int32_t>(Num(v)), m) &&
                         static_cast<std::int32_t>(Num(v)) != h::xlAutomatic)) {
        return "not a pattern";
      }
      return {};
    case StyleProperty::HorizontalAlignment:
      if (!numeric() || !ToModel(kHAligns, static_cast<std::int32_t>(Num(v)), m)) return "not a horizontal alignment";
      return {};
    case StyleProperty::VerticalAlignment:
      if (!numeric() || !ToModel(kVAligns, static_cast<std::int32_t>(Num(v)), m)) return "not a vertical alignment";
      return {};
    case StyleProperty::IndentLevel:
      if (!numeric() || Num(v) < 0 || Num(v) > 250) return "an indent level from 0 to 250 is expected";
      return {};
    case StyleProperty::Orientation: {
      if (!numeric()) return "an orientation is expected";
      const auto o = static_cast<std::int32_t>(Num(v));
      // Accepts the four host orientation constants or whole degrees from -90 to 90 after
      // truncation, so 45.9 is checked as 45.
      if (!(o == -4128 || o == -4166 || o == -4171 || o == -4170 || (o >= -90 && o <= 90))) return "not an orientation";
      return {};
    }
    case StyleProperty::ReadingOrder: {
      const auto o = static_cast<std::int32_t>(Num(v));
      if (!numeric() || !(o == h::xlContext || o == h::xlLTR || o == h::xlRTL)) return "not a reading order";
      return {};
    }
    case StyleProperty::BorderLineStyle:
      if (!numeric() || !IsLineStyle(static_cast<std::int32_t>(Num(v)))) return "not a line style";
      return {};
    case StyleProperty::BorderWeight:
      if (!numeric() || !IsWeight(static_cast<std::int32_t>(Num(v)))) return "not a border weight";
      return {};
    default:
      // The remaining properties are flags. Any numeric value passes, and Flag reads a non-zero
      // value as true.
      if (!numeric()) return "True or False is expected";
      return {};
  }
}

// Returns each value as the host reports it. Border properties and any property not listed give an
// empty Variant.
Variant ReadStyleProperty(const CellStyle& s, const StylePool& pool, StyleProperty p) {
  switch (p) {
    case StyleProperty::NumberFormat: return Variant(pool.FormatCode(s.numberFormat));
    case StyleProperty::FontName: return Variant(s.font.name);
    case StyleProperty::FontSize: return Variant(s.font.size);
    case StyleProperty::FontBold: return Variant(s.font.bold);
    case StyleProperty::FontItalic: return Variant(s.font.italic);
    case StyleProperty::FontUnderline: return Variant(ToHost(kUnderlines, static_cast<std::uint8_t>(s.font.underline)));
    case StyleProperty::FontStrikethrough: return Variant(s.font.strikethrough);
    case StyleProperty::FontSuperscript: return Variant(s.font.superscript);
    case StyleProperty::FontSubscript: return Variant(s.font.subscript);
    case StyleProperty::FontOutline: return Variant(s.font.outline);
    case StyleProperty::FontShadow: return Variant(s.font.shadow);
    case StyleProperty::FontColor: return Variant(HostColor(s.font.color, ColorRole::Text));
    case StyleProperty::FontColorIndex: return Variant(HostColorIndex(s.font.color));
    // No font style name is stored. It is built from the bold and italic flags, and
    // ApplyStyleProperty parses such a text back into those flags.
    case StyleProperty::FontStyle:
      if (s.font.bold && s.font.italic) return Variant("Bold Italic");
      if (s.font.bold) return Variant("Bold");
      if (s.font.italic) return Variant("Italic");
      return Variant("Regular");
    case StyleProperty::InteriorColor:
      // A cell with no fill pattern reads as 16777215 for its colour and as xlColorIndexNone for
      // its index, whatever colour is stored.
      if (s.fill.pattern == FillPattern::None) return Variant(16777215.0);
      return Variant(HostColor(s.fill.color, ColorRole::Fill));
    case StyleProperty::InteriorColorIndex:
      if (s.fill.pattern == FillPattern::None) return Variant(h::xlColorIndexNone);
      return Variant(HostColorIndex(s.fill.color));
    case StyleProperty::InteriorPattern: return Variant(ToHost(kPatterns, static_cast<std::uint8_t>(s.fill.pattern)));
    // The pattern colour uses the Text colour role, as the font and border colours do. Only the
    // interior colour uses the Fill role.
    case StyleProperty::InteriorPatternColor: return Variant(HostColor(s.fill.patternColor, ColorRole::Text));
    case StyleProperty::InteriorPatternColorIndex: return Variant(HostColorIndex(s.fill.patternColor));
    case StyleProperty::HorizontalAlignment: return Variant(HostHAlign(s.alignment.horizontal));
    case StyleProperty::VerticalAlignment: return Variant(HostVAlign(s.alignment.vertical));
    case StyleProperty::WrapText: return Variant(s.alignment.wrapText);
    case StyleProperty::ShrinkToFit: return Variant(s.alignment.shrinkToFit);
    case StyleProperty::IndentLevel: return Variant(static_cast<int>(s.alignment.indent));
    case StyleProperty::Orientation: return Variant(HostOrientation(s.alignment.rotation));
    case StyleProperty::ReadingOrder:
      // A stored 1 reads as LTR and 2 as RTL. Any other value reads as context.
      return Variant(s.alignment.readingOrder == 1 ? h::xlLTR : s.alignment.readingOrder == 2 ? h::xlRTL : h::xlContext);
    case StyleProperty::Locked: return Variant(s.locked);
    case StyleProperty::FormulaHidden: return Variant(s.formulaHidden);
    default: return Variant();
  }
}

void ApplyStyleProperty(CellStyle& s, StylePool& pool, StyleProperty p, const Variant& v) {
  std::uint8_t m = 0;
  Color c;
  switch (p) {
    case StyleProperty::NumberFormat:
      // An empty text selects format 0. Any other text is interned in the pool, and the style
      // stores the returned number.
      s.numberFormat = v.Text().empty() ? 0 : pool.InternFormat(v.Text());
      return;
    case StyleProperty::FontName: s.font.name = Trim(v.Text()); return;
    case StyleProperty::FontSize: s.font.size = Num(v); return;
    case StyleProperty::FontBold: s.font.bold = Flag(v); return;
    case StyleProperty::FontItalic: s.font.italic = Flag(v); return;
    case StyleProperty::FontUnderline:
      if (v.IsBoolean()) {
        s.font.underline = v.Bool() ? Underline::Single : Underline::None;
      } else if (ToModel(kUnderlines, static_cast<std::int32_t>(Num(v)), m)) {
        s.font.underline = static_cast<Underline>(m);
      }
      return;
    case StyleProperty::FontStrikethrough: s.font.strikethrough = Flag(v); return;
    case StyleProperty::FontSuperscript:
      // Superscript and subscript exclude each other. Turning one on clears the other, and turning
      // one off leaves the other as it is.
      s.font.superscript = Flag(v);
      if (s.font.superscript) s.font.subscript = false;
      return;
    case StyleProperty::FontSubscript:
      s.font.subscript = Flag(v);
      if (s.font.subscript) s.font.superscript = false;
      return;
    case StyleProperty::FontOutline: s.font.outline = Flag(v); return;
    case StyleProperty::FontShadow: s.font.shadow = Flag(v); return;
    case StyleProperty::FontColor: s.font.color = FromHostColor(Num(v)); return;
    case StyleProperty::FontColorIndex:
      // An index that FromHostColorIndex does not map, such as xlNone, gives the automatic colour.
      if (FromHostColorIndex(static_cast<std::int32_t>(Num(v)), c)) s.font.color = c;
      else s.font.color = Color::Auto();
      return;
    case StyleProperty::FontStyle: {
      // Searches for substrings in the lowercased text. "Bold Italic" sets both flags, "Oblique"
      // sets italic only, and "Regular" clears both.
      const std::string t = ToLower(v.Text());
      s.font.bold = t.find("bold") != std::string::npos;
      s.font.italic = t.find("italic") != std::string::npos || t.find("oblique") != std::string::npos;
      return;
    }
    case StyleProperty::InteriorColor:
      s.fill.color = FromHostColor(Num(v));
      // A colour on a cell with no pattern turns on Solid so that it shows. Otherwise it would
      // read back as 16777215.
      if (s.fill.pattern == FillPattern::None) s.fill.pattern = FillPattern::Solid;
      return;
    case StyleProperty::InteriorColorIndex: {
      const auto index = static_cast<std::int32_t>(Num(v));
      // xlColorIndexNone resets the whole fill to its default. An index that FromHostColorIndex
      // does not map changes nothing.
      if (index == h::xlColorIndexNone) {
        s.fill = Fill{};
      } else if (FromHostColorIndex(index, c)) {
        s.fill.color = c;
        if (s.fill.pattern == FillPattern::None) s.fill.pattern = FillPattern::Solid;
      }
      return;
    }
    case StyleProperty::InteriorPattern: {
      const auto pattern = static_cast<std::int32_t>(Num(v));
      // xlAutomatic keeps an existing pattern and only turns a missing one into Solid.
      if (pattern == h::xlAutomatic) {
        if (s.fill.pattern == FillPattern::None) s.fill.pattern = FillPattern::Solid;
      } else if (ToModel(kPatterns, pattern, m)) {
        s.fill.pattern = static_cast<FillPattern>(m);
        // Choosing no pattern also drops the colours, so the fill equals an empty Fill{}.
        if (s.fill.pattern == FillPattern::None) s.fill = Fill{};
      }
      return;
    }
    case StyleProperty::InteriorPatternColor: s.fill.patternColor = FromHostColor(Num(v)); return;
    case StyleProperty::InteriorPatternColorIndex:
      if (FromHostColorIndex(static_cast<std::int32_t>(Num(v)), c)) s.fill.patternColor = c;
      else s.fill.patternColor = Color::Auto();
      return;
    case StyleProperty::HorizontalAlignment:
      if (ToModel(kHAligns, static_cast<std::int32_t>(Num(v)), m)) s.alignment.horizontal = static_cast<HAlign>(m);
      return;
    case StyleProperty::VerticalAlignment:
      if (ToModel(kVAligns, static_cast<std::int32_t>(Num(v)), m)) s.alignment.vertical = static_cast<VAlign>(m);
      return;
    case StyleProperty::WrapText: s.alignment.wrapText = Flag(v); return;
    case StyleProperty::ShrinkToFit: s.alignment.shrinkToFit = Flag(v); return;
    case StyleProperty::IndentLevel: s.alignment.indent = static_cast<std::int16_t>(Num(v)); return;
    // For example, -45 is stored as 135 and xlUpward as 90.
    case StyleProperty::Orientation: s.alignment.rotation = ModelRotation(static_cast<std::int32_t>(Num(v))); return;
    case StyleProperty::ReadingOrder: {
      const auto o = static_cast<std::int32_t>(Num(v));
      // Any value other than LTR or RTL is stored as 0, which reads back as context.
      s.alignment.readingOrder = o == h::xlLTR ? 1 : o == h::xlRTL ? 2 : 0;
      return;
    }
    case StyleProperty::Locked: s.locked = Flag(v); return;
    case StyleProperty::FormulaHidden: s.formulaHidden = Flag(v); return;
    default: return;
  }
}

// Line style and weight both come from the single model style through LineToHost, so a line with
// no style reads as xlLineStyleNone with xlThin.
Variant ReadBorderProperty(const BorderLine& line, StyleProperty p) {
  std::int32_t lineStyle = 0, weight = 0;
  LineToHost(line.style, lineStyle, weight);
  switch (p) {
    case StyleProperty::BorderLineStyle: return Variant(lineStyle);
    case StyleProperty::BorderWeight: return Variant(weight);
    case StyleProperty::BorderColor: return Variant(HostColor(line.color, ColorRole::Text));
    case StyleProperty::BorderColorIndex: return Variant(HostColorIndex(line.color));
    default: return Variant();
  }
}

// Style and weight share one model field. The current host pair is computed first so that changing
// one half keeps the other: a Medium line given xlDash becomes HostToLine(xlDash, xlMedium), which
// is MediumDashed.
void ApplyBorderProperty(BorderLine& line, StyleProperty p, const Variant& v) {
  std::int32_t lineStyle = 0, weight = 0;
  LineToHost(line.style, lineStyle, weight);
  Color c;
  switch (p) {
    case StyleProperty::BorderLineStyle: line.style = HostToLine(static_cast<std::int32_t>(Num(v)), weight); return;
    case StyleProperty::BorderWeight:
      // A weight on a cell without a line draws a continuous one, as the host does.
      if (line.style == BorderStyle::None) lineStyle = h::xlContinuous;
      // For example, weight xlThick on an empty line gives HostToLine(xlContinuous, xlThick),
      // which is Thick. A Dotted line keeps Dotted whatever the weight.
      line.style = HostToLine(lineStyle, static_cast<std::int32_t>(Num(v)));
      return;
    case StyleProperty::BorderColor:
      line.color = FromHostColor(Num(v));
      // A colour on an empty line also turns on a thin line so that the colour shows.
      if (line.style == BorderStyle::None) line.style = BorderStyle::Thin;
      return;
    case StyleProperty::BorderColorIndex: {
      const auto index = static_cast<std::int32_t>(Num(v));
      // xlNone removes the line and its colour together. An index that FromHostColorIndex does not
      // map changes nothing.
      if (index == h::xlNone) {
        line = BorderLine{};
      } else if (FromHostColorIndex(index, c)) {
        line.color = c;
        if (line.style == BorderStyle::None) line.style = BorderStyle::Thin;
      }
      return;
    }
    default: return;
  }
}

// Returns a reference to the line of one side. A side value outside the switch gets the left line.
BorderLine& SideOf(Borders& b, BorderSide side) {
  switch (side) {
    case BorderSide::Left: return b.left;
    case BorderSide::Right: return b.right;
    case BorderSide::Top: return b.top;
    case BorderSide::Bottom: return b.bottom;
    case BorderSide::Diagonal: return b.diagonal;
  }
  return b.left;
}

// Reuses the non-const overload through const_cast, and the result is only read through a const
// reference.
const BorderLine& SideOf(const Borders& b, BorderSide side) { return SideOf(const_cast<Borders&>(b), side); }

void ApplyDiffProperty(DiffStyle& d, StyleProperty p, const Variant& v, host::BorderIndex edge) {
  // Reuse the cell-style rules on a scratch style and keep what changed.
  CellStyle s;
  // Copying the diff's current values into the scratch style lets rules that depend on earlier
  // state see them, such as a colour turning on Solid only when the fill has no pattern.
  s.font.bold = d.bold;
  s.font.italic = d.italic;
  s.font.underline = d.underline;
  s.font.strikethrough = d.strikethrough;
  s.font.color = d.fontColor;
  s.fill = d.fill;
  s.borders = d.borders;
  // The format number interned in this scratch pool is thrown away. The diff keeps the format text
  // itself.
  StylePool scratch;
  if (IsBorderProperty(p)) {
    auto apply = [&](BorderSide side) { ApplyBorderProperty(SideOf(s.borders, side), p, v); };
    using BI = host::BorderIndex;
    // All changes the four edges and never the diagonal. Any other edge value changes no side but
    // still sets hasBorders.
    if (edge == BI::All || edge == BI::EdgeLeft) apply(BorderSide::Left);
    if (edge == BI::All || edge == BI::EdgeRight) apply(BorderSide::Right);
    if (edge == BI::All || edge == BI::EdgeTop) apply(BorderSide::Top);
    if (edge == BI::All || edge == BI::EdgeBottom) apply(BorderSide::Bottom);
    // The whole border set is copied back even when only one side changed.
    d.borders = s.borders;
    d.hasBorders = true;
    return;
  }
  ApplyStyleProperty(s, scratch, p, v);
  // Properties the diff does not hold, such as font name, size and alignment, were applied to the
  // scratch style and are dropped here.
  switch (p) {
    case StyleProperty::NumberFormat:
      d.hasNumberFormat = true;
      d.numberFormat = v.Text();
      return;
    case StyleProperty::FontBold: d.hasBold = true; d.bold = s.font.bold; return;
    case StyleProperty::FontItalic: d.hasItalic = true; d.italic = s.font.italic; return;
    // A font style text decides both bold and italic, so both flags are marked as set.
    case StyleProperty::FontStyle:
      d.hasBold = d.hasItalic = true;
      d.bold = s.font.bold;
      d.italic = s.font.italic;
      return;
    case StyleProperty::FontUnderline: d.hasUnderline = true; d.underline = s.font.underline; return;
    case StyleProperty::FontStrikethrough: d.hasStrikethrough = true; d.strikethrough = s.font.strikethrough; return;
    case StyleProperty::FontColor:
    case StyleProperty::FontColorIndex: d.hasFontColor = true; d.fontColor = s.font.color; return;
    case StyleProperty::InteriorColor:
    case StyleProperty::InteriorColorIndex:
    case StyleProperty::InteriorPattern:
    case StyleProperty::InteriorPatternColor:
    // Any interior property replaces the whole fill. For example, xlColorIndexNone stores an empty
    // Fill with hasFill true.
    case StyleProperty::InteriorPatternColorIndex: d.hasFill = true; d.fill = s.fill; return;
    default: return;
  }
}

}  // namespace tf::embedded
