#pragma once
// The host's objects as scripts see them: the application, workbooks, worksheets and ranges,
// with the members macros commonly use (Value, Formula, Text, Address, Cells, Rows.Count,
// UsedRange, Activate, Worksheets(...), ActiveSheet ...). Reading or writing cells goes through
// the host like any command's work. Nothing here opens, saves or closes files: a macro changes
// the workbook it runs on, and the front end decides whether that is saved.

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "script/vbs/Value.h"

namespace tf {

namespace host {
class Application;
}

// Each gives Nothing for a missing object (no workbook open, no sheet).
vbs::Value BindApplication(host::Application& app);
vbs::Value BindWorkbook(const host::WorkbookPtr& book);
vbs::Value BindWorksheet(const host::WorksheetPtr& sheet);
vbs::Value BindRange(const host::Range& range);

// A range's values as a script value: the one cell's value, or a two-dimensional array
// (1 to rows, 1 to columns) of the first area.
vbs::Value RangeValue(const host::Range& range);
// Writes a script value into a range: one value into every cell, or a two-dimensional array
// (a one-dimensional one as a row) from the top-left cell.
void SetRangeValue(const host::Range& range, const vbs::Value& value);

}  // namespace tf
