#pragma once
// Reads the colour scheme of a workbook's theme part (light 1, dark 1, light 2, dark 2, six
// accents, two hyperlink colours) and its body font, which the writer needs beside the part.

#include <array>
#include <cstdint>
#include <string>

#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class ThemeReader : public XmlPartReader {
 public:
  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

  // 0xRRGGBB by theme index (0 light 1, 1 dark 1, 2 light 2, 3 dark 2, 4..9 accents,
  // 10 hyperlink, 11 followed hyperlink); `found` false for slots the part did not give.
  std::array<std::uint32_t, 12> colors{};
  std::array<bool, 12> found{};
  // The typeface of the theme's minor (body) font, which fonts of scheme "minor" show.
  std::string minorFont;

 private:
  int slot_ = -1;
  bool inScheme_ = false;
  bool inMinorFont_ = false;
};

}  // namespace tf::embedded::io
