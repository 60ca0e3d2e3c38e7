#pragma once
// The interned cell styles and number-format codes of one workbook. Id 0 of each table is the
// default (the "Normal" style; the "General" format). Cells, rows and columns hold style ids;
// a style never changes once interned, so ids can be shared freely. Whether a style shows
// dates is cached, because every value read asks it.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/CellStyle.h"

namespace tf::embedded {

class StylePool {
 public:
  StylePool();

  // Makes the default style (id 0) that of a workbook whose "Normal" font is `font` (a file's
  // default font: Arial 10, Aptos Narrow 12 ...). Only before any other style is interned.
  void SetDefaultFont(const Font& font);

  // The id of a style equal to `style`, adding it when new.
  std::uint32_t Intern(const CellStyle& style);
  const CellStyle& Get(std::uint32_t id) const { return styles_[id]; }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(styles_.size()); }

  // Number formats: codes as the host shows them ("General", "#,##0.00", "m/d/yyyy").
  std::uint32_t InternFormat(std::string_view code);
  const std::string& FormatCode(std::uint32_t formatId) const { return formats_[formatId]; }
  std::uint32_t FormatCount() const { return static_cast<std::uint32_t>(formats_.size()); }
  const std::string& NumberFormatOf(std::uint32_t styleId) const { return formats_[styles_[styleId].numberFormat]; }
  // True when the style's number format shows dates or times.
  bool IsDateStyle(std::uint32_t styleId) const { return dateStyle_[styleId] != 0; }
  // True when the style's number format is the text format "@".
  bool IsTextStyle(std::uint32_t styleId) const { return textStyle_[styleId] != 0; }

  // The default row height and column width follow the default style's font; these are the
  // figures of a modern workbook (Calibri 11).
  static constexpr double kDefaultRowHeight = 15.0;
  static constexpr double kDefaultColumnWidth = 8.43;

 private:
  struct StyleHash {
    std::size_t operator()(const CellStyle& s) const;
  };
  std::vector<CellStyle> styles_;
  std::vector<std::uint8_t> dateStyle_;
  std::vector<std::uint8_t> textStyle_;
  std::unordered_map<CellStyle, std::uint32_t, StyleHash> styleIds_;
  std::vector<std::string> formats_;
  std::vector<std::uint8_t> dateFormat_;
  std::unordered_map<std::string, std::uint32_t> formatIds_;
};

}  // namespace tf::embedded
