#pragma once
// Writes a Book as an .xlsx/.xlsm package through libxlsxwriter: values (dates as serials with
// their formats), formulas with their calculated results, cell formats, comments, column
// widths, row heights, hidden rows and columns, merged cells, hyperlinks, panes, auto-filter,
// conditional formats, protection, page setup, sheet order, visibility and the active sheet.
// What libxlsxwriter cannot write (error values, boolean and error results of formulas,
// formulas still to be calculated, numbers that need 17 digits, headers and footers as they
// are, measured row heights, very hidden sheets, defined names as they are, password hashes,
// the 1904 flag, all document properties, theme colours, the default font and the theme,
// tables, links to other workbooks) is set afterwards by editing the few written parts
// concerned (PackageFinisher). libxlsxwriter's own messages become warnings.

#include <string>
#include <vector>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/WorkbookFileIo.h"

namespace tf::embedded::io {

class XlsxWriter {
 public:
  // Writes a new file at `path` (the caller makes the save atomic). `macroEnabled` writes an
  // .xlsm (with the book's VBA project, if any). Throws IoError with the reason, or
  // IoCancelled; `warnings` receives what could not be written.
  static void Write(const Book& book, const std::string& path, bool macroEnabled, const FileProgress& progress,
                    std::vector<std::string>& warnings);
};

}  // namespace tf::embedded::io
