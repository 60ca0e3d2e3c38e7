#pragma once
// Colours between the model and the host's terms: the host's long colour (red + green * 256 +
// blue * 65536), its colour indexes 1..56 of the default palette, and the file's colour kinds
// (RGB, legacy palette index, theme colour with tint). Theme colours resolve through the
// default Office theme, palette indexes through the default palette.

#include <cstdint>

#include "hosts/embedded/CellStyle.h"

namespace tf::embedded {

// What an automatic colour means where it is used: text and lines are black; a fill is white.
enum class ColorRole : std::uint8_t { Text, Fill };

// 0xRRGGBB of a model colour.
std::uint32_t ResolveRgb(const Color& color, ColorRole role);
// The host's long colour of a model colour.
double HostColor(const Color& color, ColorRole role);
// The host's colour index: the palette index for a palette colour, the nearest palette entry
// for another colour, xlColorIndexAutomatic (-4105) for an automatic one.
std::int32_t HostColorIndex(const Color& color);
// A model colour from the host's long colour.
Color FromHostColor(double hostColor);
// A model colour from a host colour index 1..56 (xlColorIndexAutomatic gives Auto); false for
// an index outside the palette.
bool FromHostColorIndex(std::int32_t index, Color& out);

}  // namespace tf::embedded
