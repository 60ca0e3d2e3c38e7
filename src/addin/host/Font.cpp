/*
 * Reads and writes a range's font by turning each property into a Range::Style or Range::SetStyle
 * call with the matching StyleProperty. Getters pass the optional Variant that Range::Style
 * returns through small converters, so a property comes back empty whenever Range::Style gives
 * nothing, as it does when the range's areas disagree. Setters wrap the argument in a Variant, and
 * Range::SetStyle applies it to every area.
 */
#include "addin/host/Font.h"

namespace tf::host {

namespace {
// Empty in gives empty out; otherwise the Variant's Number() is cast to T, so one helper serves
// both the double and the std::int32_t properties.
template <class T>
std::optional<T> Num(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return static_cast<T>(v->Number());
}
// The same pattern for boolean properties, read with Bool().
std::optional<bool> Flag(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return v->Bool();
}
// The same pattern for text properties, read with Text().
std::optional<std::string> Str(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return v->Text();
}
}  // namespace

std::optional<std::string> Font::Name() const { return Str(range_.Style(StyleProperty::FontName)); }
void Font::SetName(const std::string& name) const { range_.SetStyle(StyleProperty::FontName, Variant(name)); }
std::optional<double> Font::Size() const { return Num<double>(range_.Style(StyleProperty::FontSize)); }
void Font::SetSize(double points) const { range_.SetStyle(StyleProperty::FontSize, Variant(points)); }
std::optional<bool> Font::Bold() const { return Flag(range_.Style(StyleProperty::FontBold)); }
void Font::SetBold(bool on) const { range_.SetStyle(StyleProperty::FontBold, Variant(on)); }
std::optional<bool> Font::Italic() const { return Flag(range_.Style(StyleProperty::FontItalic)); }
void Font::SetItalic(bool on) const { range_.SetStyle(StyleProperty::FontItalic, Variant(on)); }
std::optional<std::int32_t> Font::Underline() const { return Num<std::int32_t>(range_.Style(StyleProperty::FontUnderline)); }
void Font::SetUnderline(std::int32_t style) const { range_.SetStyle(StyleProperty::FontUnderline, Variant(style)); }
std::optional<bool> Font::Strikethrough() const { return Flag(range_.Style(StyleProperty::FontStrikethrough)); }
void Font::SetStrikethrough(bool on) const { range_.SetStyle(StyleProperty::FontStrikethrough, Variant(on)); }
std::optional<double> Font::Color() const { return Num<double>(range_.Style(StyleProperty::FontColor)); }
void Font::SetColor(double color) const { range_.SetStyle(StyleProperty::FontColor, Variant(color)); }
std::optional<std::int32_t> Font::ColorIndex() const { return Num<std::int32_t>(range_.Style(StyleProperty::FontColorIndex)); }
void Font::SetColorIndex(std::int32_t index) const { range_.SetStyle(StyleProperty::FontColorIndex, Variant(index)); }
// FontStyle is only read here; there is no matching setter.
std::optional<std::string> Font::FontStyle() const { return Str(range_.Style(StyleProperty::FontStyle)); }

}  // namespace tf::host
