#include "hosts/embedded/io/xlsx/ColumnWidth.h"

#include <cmath>

namespace tf::embedded::io {

namespace {
constexpr double kDigit = 7.0;    // pixels of a digit of the default font
constexpr double kPadding = 5.0;  // pixels of padding the file's width includes

double Round2(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }
}  // namespace

double CharsFromFileWidth(double fileWidth) {
  if (!(fileWidth > 0.0)) return 0.0;
  const double pixels = std::floor(fileWidth * kDigit + 0.5);
  // Below one character the padding shrinks with the width (12 pixels per character).
  if (pixels < kDigit + kPadding) return Round2(pixels / (kDigit + kPadding));
  return Round2((pixels - kPadding) / kDigit);
}

double CharsFromBaseWidth(double baseWidth) {
  if (!(baseWidth > 0.0)) return 8.43;
  double pixels = std::floor(baseWidth * kDigit + 0.5) + kPadding;
  pixels = std::ceil(pixels / 8.0) * 8.0;
  return Round2((pixels - kPadding) / kDigit);
}

double FileWidthFromChars(double chars) {
  if (!(chars > 0.0)) return 0.0;
  const double pixels = chars < 1.0 ? std::floor(chars * (kDigit + kPadding) + 0.5) : std::floor(chars * kDigit + 0.5) + kPadding;
  return std::floor(pixels / kDigit * 256.0) / 256.0;
}

}  // namespace tf::embedded::io
