#pragma once
// Writes one sheet as comma-separated text: UTF-8 (with a byte-order mark when the text holds
// anything beyond ASCII, which spreadsheet programs need to read it as UTF-8), CRLF line ends,
// fields quoted when they hold a comma, a quote or a line break. Values are written as values
// (not as the number format shows them), so nothing is rounded away: numbers in their general
// form (15 significant digits), dates in ISO form (2024-01-05, 2024-01-05 13:45:00, 13:45:00
// for a time alone), booleans TRUE/FALSE, error values as their text, formulas as their
// results. The block written runs from A1 to the end of the used range.

#include <string>

#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/WorkbookFileIo.h"

namespace tf::embedded::io {

class CsvWriter {
 public:
  // Throws IoCancelled when `progress` asks to stop.
  static std::string Write(const Sheet& sheet, const FileProgress& progress = {});
};

}  // namespace tf::embedded::io
