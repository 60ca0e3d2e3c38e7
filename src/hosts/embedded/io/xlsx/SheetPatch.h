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

struct SheetPatch {
  std::vector<CellPatch> cells;
  std::string viewAttrs;         // added to <sheetView
  double defaultColWidth = 0.0;  // a sheet default width other than the standard, in file units
  std::string protectionAttrs;   // added to <sheetProtection
  std::vector<std::pair<std::string, std::string>> linkRefs;  // hyperlink first cell -> its whole area
  bool Empty() const {
    return cells.empty() && viewAttrs.empty() && defaultColWidth == 0.0 && protectionAttrs.empty() && linkRefs.empty();
  }
};

}  // namespace tf::embedded::io
