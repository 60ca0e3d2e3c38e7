#pragma once
// The formatting properties of a range that the host exposes through Range, Font, Interior
// and Borders. Worksheets get and set them block-wise by this one key, so every property goes
// through the same two operations. Values travel as Variants in the host's terms:
//  - NumberFormat, FontName, FontStyle: text ("#,##0.00", "Arial", "Bold Italic");
//  - FontSize, IndentLevel, Orientation (degrees): numbers;
//  - booleans for FontBold ... FontShadow, WrapText, ShrinkToFit, Locked, FormulaHidden;
//  - colours as the host's long (red + green * 256 + blue * 65536), colour indexes 1..56 of
//    the default palette or xlColorIndexNone / xlColorIndexAutomatic;
//  - enumerated values with the numbers of Constants.h (alignments, underline, pattern,
//    border line style and weight, reading order).

#include <cstdint>

namespace tf::host {

enum class StyleProperty : std::uint8_t {
  NumberFormat,
  FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethrough, FontSuperscript,
  FontSubscript, FontOutline, FontShadow, FontColor, FontColorIndex, FontStyle,
  InteriorColor, InteriorColorIndex, InteriorPattern, InteriorPatternColor, InteriorPatternColorIndex,
  HorizontalAlignment, VerticalAlignment, WrapText, ShrinkToFit, IndentLevel, Orientation, ReadingOrder,
  Locked, FormulaHidden,
  // Border properties: they take a BorderIndex beside the key.
  BorderLineStyle, BorderWeight, BorderColor, BorderColorIndex,
};

}  // namespace tf::host
