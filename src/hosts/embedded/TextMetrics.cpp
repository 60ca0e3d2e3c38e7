#include "hosts/embedded/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Text.h"
#include "base/Utf8.h"

namespace tf::embedded {

namespace {
double AsciiWidth(char a) {
  if (std::strchr("ijl|!.,:;'`", a)) return 0.45;
  if (std::strchr("ftrI()[]{}-\"/\\", a)) return 0.62;
  if (a == ' ') return 0.5;
  if (std::strchr("mwMW@%", a)) return 1.45;
  if (a >= 'A' && a <= 'Z') return 1.15;
  return 1.0;
}

// AutoFit measures every cell of a column: the ASCII widths come from a table.
struct AsciiWidths {
  double width[128];
  AsciiWidths() {
    for (int i = 0; i < 128; ++i) width[i] = AsciiWidth(static_cast<char>(i));
  }
};

double CharWidth(char32_t c) {
  if (c < 0x80) {
    static const AsciiWidths table;
    return table.width[c];
  }
  if (c >= 0x2E80 && c <= 0xFFEF) return 2.0;  // East Asian wide characters
  return 1.1;
}

}  // namespace

double TextWidth(std::string_view text, const Font& font) {
  double longest = 0.0, line = 0.0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = DecodeChar(text, i);
    if (c == '\n') {
      longest = std::max(longest, line);
      line = 0.0;
      continue;
    }
    line += CharWidth(c);
  }
  longest = std::max(longest, line);
  double scale = font.size / 11.0;
  if (font.bold) scale *= 1.07;
  return longest * scale;
}

double ColumnWidthFor(double textWidth) {
  // The host keeps widths in whole pixels: digits of 7 pixels plus a 5-pixel margin, shown
  // as characters to two decimals.
  const double pixels = std::ceil(textWidth * 7.0) + 5.0;
  const double width = std::floor((pixels - 5.0) / 7.0 * 100.0 + 0.5) / 100.0 + 0.71;
  return std::min(255.0, std::round(width * 100.0) / 100.0);
}

double LineHeight(const Font& font) {
  const double ratio = EqualsNoCase(font.name, "Arial") ? 12.75 / 10.0 : 15.0 / 11.0;
  return std::round(font.size * ratio / 0.75) * 0.75;
}

}  // namespace tf::embedded
