#pragma once
// What the sheet writer leaves for the package finisher: the edits a written sheet part gets
// afterwards, for what libxlsxwriter cannot write itself. Plain data, in the order of the text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tf::embedded::io {

// A cell of the written sheet part that gets its final form afterwards.
struct CellPatch {
  std::int32_t row = 0, col = 0;
  std::string type;   // the "t" attribute ("e", "b"), empty for none
  std::string value;  // the <v> text, empty for none
  bool formula = false;
  std::string arrayRef;  // the area of an array formula anchored here
};

// A number cell whose <v> gets the shortest exact text of its value (libxlsxwriter writes 16
// significant digits, which some doubles need 17 of).
struct NumberPatch {
  std::int32_t row = 0, col = 0;
  double value = 0.0;
};

// A row whose height attributes get their final form: the height, custom or as measured by
// the program that wrote the file.
struct RowPatch {
  std::int32_t row = 0;
  double height = 0.0;
  bool custom = false;
};

struct SheetPatch {
  std::vector<CellPatch> cells;
  std::vector<NumberPatch> numbers;
  std::vector<RowPatch> rows;
  std::string viewAttrs;         // added to <sheetView
  double defaultColWidth = 0.0;  // a sheet default width other than the standard, in file units
  double defaultRowHeight = 0.0;  // a sheet default height other than the standard, in points
  std::string protectionAttrs;   // added to <sheetProtection
  std::vector<std::pair<std::string, std::string>> linkRefs;  // hyperlink first cell -> its whole area
  std::string pageMargins;   // a <pageMargins> element replacing the written one
  std::string headerFooter;  // a <headerFooter> element, after the page setup
  std::string tabColor;      // theme colour attributes replacing the tab colour's stand-in RGB
  std::vector<std::string> tableParts;  // relationship ids of the sheet's tables
  std::int64_t emptyTexts = 0;  // cells patched to refer to the empty shared text
  bool Empty() const {
    return cells.empty() && numbers.empty() && rows.empty() && viewAttrs.empty() && defaultColWidth == 0.0 &&
           defaultRowHeight == 0.0 && protectionAttrs.empty() && linkRefs.empty() && pageMargins.empty() && headerFooter.empty() &&
           tabColor.empty() && tableParts.empty();
  }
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
