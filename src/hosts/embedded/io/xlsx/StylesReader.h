#pragma once
// Reads the styles part: number formats (custom codes and the built-in table), fonts, fills,
// borders, the cell formats (cellXfs) with alignment and protection, and the differential
// formats (dxfs) of conditional formats. Cell formats are interned in the workbook's style
// pool; a cell's "s" index then maps to a style id through XfStyles().

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hosts/embedded/CellStyle.h"
#include "hosts/embedded/StylePool.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class StylesReader : public XmlPartReader {
 public:
  StylesReader(StylePool& pool, WarningList& warnings) : pool_(pool), warnings_(warnings) {}

  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

  // After the parse: the style id of each cell format, and the differential formats. Throws
  // IoError when a cell format names a font, fill, border or number format that is not there.
  void Finish();
  const std::vector<std::uint32_t>& XfStyles() const { return xfStyles_; }
  const std::vector<DiffStyle>& Dxfs() const { return dxfs_; }

  // The style used for cells without an "s": cell format 0, or the default style.
  std::uint32_t DefaultStyle() const { return xfStyles_.empty() ? 0 : xfStyles_[0]; }

 private:
  struct Xf {
    std::int64_t numFmtId = 0, fontId = 0, fillId = 0, borderId = 0;
    Alignment alignment;
    bool locked = true, hidden = false, quotePrefix = false;
  };
  enum class Section { None, NumFmts, Fonts, Fills, Borders, CellStyleXfs, CellXfs, CellStyles, Dxfs, Colors };

  Color ReadColor(const XmlAttrs& a) const;
  void ReadFontChild(std::string_view name, const XmlAttrs& a);

  StylePool& pool_;
  WarningList& warnings_;
  Section section_ = Section::None;
  std::map<std::int64_t, std::string> numFmts_;
  std::vector<Font> fonts_;
  std::vector<Fill> fills_;
  std::vector<Borders> borders_;
  std::vector<Xf> xfs_;
  std::vector<DiffStyle> dxfs_;
  std::vector<std::uint32_t> xfStyles_;

  // The element being read.
  bool inFont_ = false, inFill_ = false, inBorder_ = false, inXf_ = false, inDxf_ = false;
  Font font_;
  Fill fill_;
  bool patternTypeGiven_ = false;
  Color fgColor_, bgColor_;
  bool hasFg_ = false, hasBg_ = false;
  Borders border_;
  BorderLine* edge_ = nullptr;
  Xf xf_;
  DiffStyle dxf_;
  Font dxfFont_;
  int paletteIndex_ = 0;
  std::int64_t normalFontId_ = -1;
};

}  // namespace tf::embedded::io
