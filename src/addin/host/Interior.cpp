/*
 * Maps a range's fill properties onto Range::Style and Range::SetStyle with the interior
 * StyleProperty values. Reads go through Num, which keeps an empty result empty and otherwise
 * casts the Variant's number to double or std::int32_t. Writes wrap the argument in a Variant and
 * apply it to every area of the range.
 */
#include "addin/host/Interior.h"

namespace tf::host {

namespace {
// The same converter as in Font.cpp; each file keeps its own copy in an unnamed namespace.
template <class T>
std::optional<T> Num(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return static_cast<T>(v->Number());
}
}  // namespace

std::optional<double> Interior::Color() const { return Num<double>(range_.Style(StyleProperty::InteriorColor)); }
void Interior::SetColor(double color) const { range_.SetStyle(StyleProperty::InteriorColor, Variant(color)); }
std::optional<std::int32_t> Interior::ColorIndex() const {
  return Num<std::int32_t>(range_.Style(StyleProperty::InteriorColorIndex));
}
void Interior::SetColorIndex(std::int32_t index) const {
  range_.SetStyle(StyleProperty::InteriorColorIndex, Variant(index));
}
std::optional<std::int32_t> Interior::Pattern() const { return Num<std::int32_t>(range_.Style(StyleProperty::InteriorPattern)); }
void Interior::SetPattern(std::int32_t pattern) const { range_.SetStyle(StyleProperty::InteriorPattern, Variant(pattern)); }
std::optional<double> Interior::PatternColor() const {
  return Num<double>(range_.Style(StyleProperty::InteriorPatternColor));
}
void Interior::SetPatternColor(double color) const {
  range_.SetStyle(StyleProperty::InteriorPatternColor, Variant(color));
}
std::optional<std::int32_t> Interior::PatternColorIndex() const {
  return Num<std::int32_t>(range_.Style(StyleProperty::InteriorPatternColorIndex));
}
void Interior::SetPatternColorIndex(std::int32_t index) const {
  range_.SetStyle(StyleProperty::InteriorPatternColorIndex, Variant(index));
}

}  // namespace tf::host
