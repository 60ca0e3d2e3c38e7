#pragma once
// Workbooks from other programs with what a save must keep: tables with the formulas and names
// that refer to them, links to other workbooks, the workbook's own theme and default font, and
// row heights. Built from their parts, as small as the test needs.

#include <string>

#include "TestFiles.h"

namespace tf::embedded::io::test {

// The writer's own theme part with the first accent colour 123456 and the body font
// "Aptos Narrow" (written through `dir`); empty when it could not be made.
std::string OwnTheme(const ScratchDir& dir);
// A styles part whose default font is Aptos Narrow 12; cell format 1 is Calibri 11, 2 bold in
// theme colour 4 with a tint, 3 a fill in theme colour 5 with a tint.
std::string ThemedStyles();
// Sheet "Data" with the table "Sales" over A1:C5 (header, three data rows, totals row, a
// calculated column), formulas in C2:C4, B5 and E7 and the name "Amounts" that refer to it.
Parts TableWorkbook();
// The part of a link to a workbook "rates.xlsx" (its sheet "Rates", A1 last read as 0.25).
extern const char* const kLinkPart;
// A1 and the name "Rate" read [1]Rates!$A$1 through that link; without its part when asked.
Parts LinkedWorkbook(bool withPart);
// All of it at once: "Data" as in TableWorkbook plus E8 through the link, and "Look" with the
// themed formats in A1:D1, a measured row 2 (30 pt), a custom row 3 too tall for the format
// and a tab in theme colour 4; the workbook has `theme` and the themed styles.
Parts KeptWorkbook(const std::string& theme);

}  // namespace tf::embedded::io::test
