#pragma once
// The libxlsxwriter formats of one written workbook: one per cell style of the book (made when
// first used), the blank format that stands for the default style where a row or column format
// would otherwise win, and the formats of conditional-format rules. Remembers the formats with
// a quote prefix, which libxlsxwriter cannot write, for the styles part to get afterwards.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/Palette.h"

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_format lxw_format;

namespace tf::embedded::io {

class XlsxFormats {
 public:
  XlsxFormats(const Book& book, lxw_workbook* workbook);

  // The format of a style; nullptr for the default style.
  lxw_format* Format(StyleId id);
  // A format without properties: the default style, stated.
  lxw_format* DefaultFormat();
  // A new format for the differential formatting of a conditional format.
  lxw_format* Dxf(const DiffStyle& d);
  // The xf indexes libxlsxwriter gave the formats with a quote prefix (after the sheets are written).
  std::vector<std::int32_t> QuotePrefixXfs() const;
  // A colour as libxlsxwriter takes it (LXW_COLOR_UNSET for an automatic one). With the book's
  // theme kept, a theme colour is a stand-in RGB value that ThemeColors() maps back.
  std::uint32_t LxwColor(const Color& c, ColorRole role);
  bool KeepsTheme() const { return themeKept_; }
  // The attributes of a theme colour ("theme=\"4\" tint=\"0.4\"").
  std::string ThemeAttrs(const Color& c) const;
  // Each stand-in's RGB text as written ("FF0A0B0C") and the theme colour's attributes.
  const std::vector<std::pair<std::string, std::string>>& ThemeColors() const { return themeColors_; }
  // The <font> element the written styles' font 0 takes for the book's default font, or empty
  // when libxlsxwriter's own default is right.
  std::string DefaultFontXml() const;

 private:
  const Book& book_;
  lxw_workbook* wb_;
  std::vector<lxw_format*> formats_;
  std::vector<std::uint8_t> made_;
  lxw_format* defaultFormat_ = nullptr;
  std::vector<lxw_format*> quotePrefixFormats_;
  std::uint32_t StandIn(const Color& c);
  // The left, right, top and bottom borders of a format.
  void SetEdges(lxw_format* f, const Borders& b);

  Font defaultFont_;
  bool themeKept_ = false;
  std::string minorFont_;
  std::map<std::pair<std::int16_t, double>, std::uint32_t> standIns_;
  std::set<std::uint32_t> usedRgb_;
  std::uint32_t nextStandIn_ = 0x0A0B0C;
  std::vector<std::pair<std::string, std::string>> themeColors_;
};

}  // namespace tf::embedded::io
