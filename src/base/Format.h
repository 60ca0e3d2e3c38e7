#pragma once
// VB's Format(value, code) for number and date format codes: a general engine of sections
// (";"), digit placeholders (0 # ?), decimal point, thousands separator and scaling, percent,
// exponent, literals (quoted, backslash-escaped), date and time parts (d dd ddd dddd m mm mmm
// mmmm yy yyyy q ww y h hh n nn s ss AM/PM), and the named formats ("General Number",
// "Currency", "Fixed", "Standard", "Percent", "Short Date", "Long Date", "General Date" ...).
// Numbers are rounded half to even where VB does so.

#include <string>
#include <string_view>

#include "base/Variant.h"

namespace tf {

std::string Format(const Variant& value, std::string_view code);
std::string Format(double value, std::string_view code);

// True when a number-format code shows dates or times (used to recognise date cells).
bool IsDateFormatCode(std::string_view code);

}  // namespace tf
