#include "hosts/embedded/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Text.h"

namespace tf::embedded {

namespace {
double CharWidth(char32_t c) {
  if (c < 0x80) {
    const char a = static_cast<char>(c);
    if (std::strchr("ijl|!.,:;'`", a)) return 0.45;
    if (std::strchr("ftrI()[]{}-\"/\\", a)) return 0.62;
    if (a == ' ') return 0.5;
    if (std::strchr("mwMW@%", a)) return 1.45;
    if (a >= 'A' && a <= 'Z') return 1.15;
    return 1.0;
  }
  if (c >= 0x2E80 && c <= 0xFFEF) return 2.0;  // East Asian wide characters
  return 1.1;
}

char32_t Next(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 1;
  char32_t cp = c;
  if (c >= 0xF0) { len = 4; cp = c & 0x07; }
  else if (c >= 0xE0) { len = 3; cp = c & 0x0F; }
  else if (c >= 0xC0) { len = 2; cp = c & 0x1F; }
  for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}
}  // namespace

double TextWidth(std::string_view text, const Font& font) {
  double longest = 0.0, line = 0.0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = Next(text, i);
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
