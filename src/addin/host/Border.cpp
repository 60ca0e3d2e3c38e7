/*
 * Each getter reads one style property of the range for this border index and turns it into a
 * number through Num. Each setter wraps the value in a Variant and writes that one property.
 */
#include "addin/host/Border.h"

namespace tf::host {

namespace {
// An absent value, which the header says means the lines differ, stays absent; otherwise the
// Variant's number is cast to T.
template <class T>
std::optional<T> Num(const std::optional<Variant>& v) {
  if (!v) return std::nullopt;
  return static_cast<T>(v->Number());
}
}  // namespace

std::optional<std::int32_t> Border::LineStyle() const {
  return Num<std::int32_t>(range_.Style(StyleProperty::BorderLineStyle, index_));
}
void Border::SetLineStyle(std::int32_t style) const {
  range_.SetStyle(StyleProperty::BorderLineStyle, Variant(style), index_);
}
std::optional<std::int32_t> Border::Weight() const {
  return Num<std::int32_t>(range_.Style(StyleProperty::BorderWeight, index_));
}
void Border::SetWeight(std::int32_t weight) const { range_.SetStyle(StyleProperty::BorderWeight, Variant(weight), index_); }
std::optional<double> Border::Color() const { return Num<double>(range_.Style(StyleProperty::BorderColor, index_)); }
void Border::SetColor(double color) const { range_.SetStyle(StyleProperty::BorderColor, Variant(color), index_); }
std::optional<std::int32_t> Border::ColorIndex() const {
  return Num<std::int32_t>(range_.Style(StyleProperty::BorderColorIndex, index_));
}
void Border::SetColorIndex(std::int32_t index) const {
  range_.SetStyle(StyleProperty::BorderColorIndex, Variant(index), index_);
}

}  // namespace tf::host
