/*
 * Builds and removes the sheet that shows a database table's column names and sampled rows.
 * MakeSourceWorkbook adds a workbook, names its first sheet after the table the way the importer
 * would, and fills it through WriteSourceRows. The session also calls WriteSourceRows for a sheet
 * it adds to an existing book. WriteSourceRows overwrites the sheet from A1, deletes leftover rows
 * below, formats date and time columns, then lets the worksheet schema format the header.
 * RemoveSourceSheet deletes the sheet by name, but never a book's only sheet.
 */
#include "dbsource/SourceSheet.h"

#include <algorithm>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Worksheet.h"
#include "base/Block.h"
#include "dbsource/DbTableSource.h"
#include "import/BlockFetcher.h"
#include "import/OdbcImporter.h"
#include "table/CellInput.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf::dbsource {

host::WorkbookPtr MakeSourceWorkbook(const DbTableSource& source, std::string& error) {
  try {
    const auto& columns = source.Columns();
    const auto width = static_cast<std::int32_t>(columns.size());
    // Without columns there is no header to write; the failure is reported before any workbook is
    // added.
    if (width == 0) {
      error = "the source has no columns";
      return nullptr;
    }
    host::WorkbookPtr book = HostApp().AddWorkbook();
    host::WorksheetPtr sheet = book->WorksheetAt(1);
    odbc::ImportItem item;
    item.table = source.TableName();
    sheet->SetName(odbc::OdbcImporter::SheetNameFor(item));
    WriteSourceRows(*sheet, columns, source.SampleCells());
    sheet->Activate();
    return book;
  } catch (const host::HostError& e) {
    error = e.what();
    return nullptr;
  }
}

void WriteSourceRows(host::Worksheet& sheet, const std::vector<odbc::ColumnInfo>& columns, const std::vector<Variant>& cells) {
  const auto width = static_cast<std::int32_t>(columns.size());
  if (width == 0) return;
  // The cells run row after row, width values each; a trailing incomplete row is dropped by the
  // division, so 7 cells over 3 columns give 2 rows.
  const auto rows = static_cast<std::int32_t>(cells.size() / columns.size());
  const host::Area used = sheet.UsedArea();
  // The clear reaches the larger of the old used extent and the new width, so old values to the
  // right do not remain.
  sheet.ClearContents(host::Area{1, 1, std::max(used.row2, 1), std::max(used.col2, width)});
  // Row 1 of the block is the header; rows 2 to rows + 1 hold the data.
  Block block(rows + 1, width);
  for (std::int32_t c = 1; c <= width; ++c) block(1, c) = Variant(columns[static_cast<std::size_t>(c - 1)].name);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < width; ++c) block(r + 2, c + 1) = cells[static_cast<std::size_t>(r * width + c)];
  }
  QuoteTexts(block);
  sheet.SetValues(host::Area{1, 1, rows + 1, width}, block);
  // Rows of the earlier contents below the new ones go, formats too: a command would read
  // them as blank rows of the table.
  if (used.row2 > rows + 1) {
    sheet.Delete(host::Area{rows + 2, 1, used.row2, std::max(used.col2, width)}, host::Shift::Up);
  }
  // Only when there are data rows: time columns get hh:mm:ss, and date columns get the program's
  // output date format.
  for (std::int32_t c = 1; c <= width && rows > 0; ++c) {
    const std::int16_t type = columns[static_cast<std::size_t>(c - 1)].dataType;
    if (!odbc::BlockFetcher::IsDateType(type) && !odbc::BlockFetcher::IsTimeType(type)) continue;
    const std::string format = odbc::BlockFetcher::IsTimeType(type) ? std::string("hh:mm:ss") : OutputDateFormat();
    sheet.SetStyle(host::Area{2, c, rows + 1, c}, host::StyleProperty::NumberFormat, Variant(format));
  }
  clsWorksheetSchema schema;
  if (schema.Init(sheet.Parent()->Name(), sheet.Name(), false, true)) schema.FormatSheet(1, 1, true);
}

void RemoveSourceSheet(const host::WorkbookPtr& book, const std::string& sheetName) {
  // With fewer than two sheets nothing is deleted, so the book keeps at least one; host errors are
  // logged, not thrown.
  if (!book || book->WorksheetCount() < 2) return;
  try {
    if (host::WorksheetPtr sheet = book->FindWorksheet(sheetName)) sheet->Delete();
  } catch (const host::HostError& e) {
    Log({"RemoveSourceSheet: ", e.what()});
  }
}

}  // namespace tf::dbsource
