#pragma once
// The character-width model behind AutoFit. There is no screen here, so widths are estimated:
// each character has a width in units of the font's digit width (narrow letters such as i, l
// and punctuation about half a digit, capitals and wide letters more, East Asian characters
// two), scaled by the font size against the default 11 points and by 1.07 for bold. A column
// width is counted in digits, as the host counts it, plus the host's margin of 5 pixels at 7
// pixels a digit. Row heights follow the font size (15 points for 11-point Calibri, 12.75 for
// 10-point Arial) times the lines of the tallest cell.

#include <string_view>

#include "hosts/embedded/CellStyle.h"

namespace tf::embedded {

// Width of a text in digit widths of the default font, for a cell's font.
double TextWidth(std::string_view text, const Font& font);
// The column width (characters, to two decimals) that fits a text of that many digit widths.
double ColumnWidthFor(double textWidth);
// The height in points of one line of text in a font.
double LineHeight(const Font& font);

}  // namespace tf::embedded
