#pragma once
// Writes a sheet's embedded charts (line and clustered column charts with titles, axis titles
// and series from blocks of cells) through libxlsxwriter. A series whose sheet is gone is left
// out and reported; a chart left without series is not written.

#include <xlsxwriter.h>

#include "hosts/embedded/Book.h"
#include "hosts/embedded/io/WarningList.h"

namespace tf::embedded::io {

class ChartWriter {
 public:
  static void Write(lxw_workbook* workbook, lxw_worksheet* worksheet, const Book& book, const Sheet& sheet,
                    WarningList& warnings);
};

}  // namespace tf::embedded::io
