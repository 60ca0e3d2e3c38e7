#pragma once
// Reading and changing one formatting property of a cell style in the host's terms (see
// addin/host/StyleProperty.h for the values). The worksheet applies a change to every
// distinct style of a block once and re-interns the result, so these work on single styles.

#include <string>

#include "addin/host/Constants.h"
#include "addin/host/StyleProperty.h"
#include "base/Variant.h"
#include "hosts/embedded/CellStyle.h"
#include "hosts/embedded/StylePool.h"

namespace tf::embedded {

// A side of a cell's borders.
enum class BorderSide : std::uint8_t { Left, Right, Top, Bottom, Diagonal };

bool IsBorderProperty(host::StyleProperty property);

// Why a value is not acceptable for a property, or an empty text when it is.
std::string CheckStyleValue(host::StyleProperty property, const Variant& value);

// A non-border property of a style.
Variant ReadStyleProperty(const CellStyle& style, const StylePool& pool, host::StyleProperty property);
// Sets a non-border property (the value was checked).
void ApplyStyleProperty(CellStyle& style, StylePool& pool, host::StyleProperty property, const Variant& value);

// A border property of one line.
Variant ReadBorderProperty(const BorderLine& line, host::StyleProperty property);
void ApplyBorderProperty(BorderLine& line, host::StyleProperty property, const Variant& value);
BorderLine& SideOf(Borders& borders, BorderSide side);
const BorderLine& SideOf(const Borders& borders, BorderSide side);

// Sets a property of a conditional format's differential style.
void ApplyDiffProperty(DiffStyle& diff, host::StyleProperty property, const Variant& value, host::BorderIndex edge);

// The host's constants of a few enumerations, for reading back.
std::int32_t HostHAlign(HAlign value);
std::int32_t HostVAlign(VAlign value);

}  // namespace tf::embedded
