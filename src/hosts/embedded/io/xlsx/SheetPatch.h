#pragma once
// What the sheet writer leaves for the package finisher: the edits a written sheet part gets
// afterwards, for what libxlsxwriter cannot write itself (the cells are written by
// SheetDataWriter into the part's sheetData). Plain data, in the order of the text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tf::embedded::io {

struct SheetPatch {
  std::string dimension;          // the written cells' area, replacing libxlsxwriter's
  std::string viewAttrs;         // added to <sheetView
  double defaultColWidth = 0.0;  // a sheet default width other than the standard, in file units
  double defaultRowHeight = 0.0;  // a sheet default height other than the standard, in points
  std::string protectionAttrs;   // added to <sheetProtection
  std::vector<std::pair<std::string, std::string>> linkRefs;  // hyperlink first cell -> its whole area
  std::string pageMargins;   // a <pageMargins> element replacing the written one
  std::string headerFooter;  // a <headerFooter> element, after the page setup
  std::string tabColor;      // theme colour attributes replacing the tab colour's stand-in RGB
  std::vector<std::string> tableParts;  // relationship ids of the sheet's tables
};

// What the written styles part gets afterwards.
struct StylesPatch {
  std::vector<std::int32_t> quoteXfs;  // xf indexes of the formats with a quote prefix
  std::vector<std::pair<std::string, std::string>> themeColors;  // stand-in RGB text -> theme colour attributes
  std::string defaultFont;  // the <font> element replacing font 0, or empty
  bool keepTheme = false;   // the book's theme part replaces the standard one
  bool Empty() const { return quoteXfs.empty() && themeColors.empty() && defaultFont.empty(); }
};

}  // namespace tf::embedded::io
