#pragma once
// The sheet that stands in for a database table while a command runs on it in place: the
// table's column names in row 1 and its first rows below, formatted as an imported table is
// (dates in the date format, the header bold), so the command's dialog lists the same columns
// of the same kinds as on the imported sheet. It is named after the table and deleted from the
// results before they are saved.

#include <string>
#include <vector>

#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Variant.h"
#include "import/OdbcConnections.h"

namespace tf::dbsource {

class DbTableSource;

// A new workbook holding the stand-in sheet, which is active; nullptr when the host refused
// (the reason is in `error`).
host::WorkbookPtr MakeSourceWorkbook(const DbTableSource& source, std::string& error);

// Writes the header and the rows (row after row, one value a column) from row 1 of the sheet,
// cleared first, dates formatted as the import formats them.
void WriteSourceRows(host::Worksheet& sheet, const std::vector<odbc::ColumnInfo>& columns, const std::vector<Variant>& cells);

// Deletes the stand-in sheet from the workbook when other sheets (the results) remain.
void RemoveSourceSheet(const host::WorkbookPtr& book, const std::string& sheetName);

}  // namespace tf::dbsource
