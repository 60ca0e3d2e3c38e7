/*
 * Imports one item into a new sheet in stages. It executes the statement, lets BlockFetcher
 * describe the columns, adds a uniquely named sheet and writes the header and the rows through a
 * result writer. It then deletes an empty sheet or formats the kept one. A failure returns early
 * with its reason in the outcome and leaves the rows already written. When the fetcher reports a
 * value cut by its declared size, the sheet is cleared and the statement is executed once more for
 * a row-by-row read.
 */
#include "import/OdbcImporter.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "import/BlockFetcher.h"
#include "import/OdbcConnections.h"
#include "import/TableStatements.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"
#include "table/modXLWriter.h"

namespace tf::odbc {

namespace {
// Releases a writer handle however the import of an item ends.
class WriterHandle {
 public:
  WriterHandle(std::int32_t columns, host::WorksheetPtr sheet)
      : handle_(modXLWriter::Init(kFetchBlockRows, columns, std::move(sheet), 1, 1)) {}
  ~WriterHandle() { Finish(); }
  WriterHandle(const WriterHandle&) = delete;
  WriterHandle& operator=(const WriterHandle&) = delete;
  int get() const { return handle_; }
  void Finish() {
    // std::exchange zeroes the handle before finishing it, so an explicit Finish followed by the
    // destructor finishes the writer only once.
    if (handle_ != 0) modXLWriter::Finish(std::exchange(handle_, 0));
  }

 private:
  int handle_;
};

void DeleteSheet(host::Worksheet& sheet) {
  host::Application& app = HostApp();
  // Alerts are turned off so the host deletes the sheet without asking for confirmation. The
  // earlier setting is restored whether Delete succeeds or throws.
  const bool alerts = app.DisplayAlerts();
  app.SetDisplayAlerts(false);
  try {
    sheet.Delete();
  } catch (const host::HostError&) {
    app.SetDisplayAlerts(alerts);
    throw;
  }
  app.SetDisplayAlerts(alerts);
}
}  // namespace

OdbcImporter::OdbcImporter(OdbcConnections& connections, int slot) : connections_(connections), slot_(slot) {}

// For example, "Q1:Sales" gives "Q1_Sales", "'Orders'" gives "Orders", and "''" gives "Table".
std::string OdbcImporter::SheetNameFor(const ImportItem& item) {
  if (item.isSql) return Msg(1403, "SQL Query");
  std::string name = item.table;
  for (char& c : name) {
    if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']') c = '_';
  }
  while (!name.empty() && name.front() == '\'') name.erase(0, 1);
  while (!name.empty() && name.back() == '\'') name.pop_back();
  return name.empty() ? "Table" : name;
}

std::string OdbcImporter::ExecuteTable(const ImportItem& item, const std::string& driverQuote, std::string& error) {
  error.clear();
  for (const std::string& statement : TableStatements(item.schema, item.table, driverQuote)) {
    if (connections_.Execute(slot_, statement)) return statement;
    Log({"OdbcImporter: ", statement, " failed: ", connections_.LastErrorText(slot_)});
    if (error.empty()) error = connections_.LastErrorText(slot_);
  }
  // Reached when no form ran, or when none of the failed forms left a driver message.
  if (error.empty()) error = Msg(1404, "The table name cannot be quoted safely for this data source");
  return std::string();
}

ImportOutcome OdbcImporter::Import(const ImportItem& item, host::Workbook& book, bool keepEmpty, Ui& ui) {
  ImportOutcome out;
  const std::string shown = item.isSql ? item.Caption() : item.table;
  const std::string status1 = Msg(1405, "Importing");
  ui.StatusShow(status1, shown);

  // a. The statement.
  const std::string driverQuote = item.isSql ? std::string() : connections_.IdentifierQuote(slot_);
  if (item.isSql) {
    if (!connections_.Execute(slot_, item.sql)) {
      out.error = connections_.LastErrorText(slot_);
      return out;
    }
    out.statement = item.sql;
  } else {
    out.statement = ExecuteTable(item, driverQuote, out.error);
    if (out.statement.empty()) return out;
  }

  // b. Columns, then the sheet.
  BlockFetcher fetcher(connections_, slot_);
  if (!fetcher.Prepare()) {
    out.error = connections_.LastErrorText(slot_);
    if (out.error.empty()) out.error = Msg(1406, "The statement gave no rows and columns to import");
    return out;
  }
  const auto columns = static_cast<std::int32_t>(fetcher.Columns().size());
  const std::string proposed = SheetNameFor(item);
  // The sheet may get a name other than the proposed one, so the outcome takes the actual name.
  // sheetKept is set here because every later failure leaves the sheet in place.
  host::WorksheetPtr sheet = AddUniqueSheet(book, proposed);
  if (!sheet) {
    out.error = Msg(1407, "An error occurred while trying to create a new sheet called ") + proposed;
    return out;
  }
  out.sheetName = sheet->Name();
  out.sheetKept = true;

  // c. Row 1 the column names, then the rows, a block at a time.
  const std::string label = item.isSql ? shown : Msg(1408, "Table ") + item.table;
  // The row-by-row read happens at most once; a second truncation keeps what that pass wrote.
  bool reread = false;
  for (;;) {
    // Each pass gets a fresh writer, because the previous one was finished before the sheet was
    // cleared.
    WriterHandle writer(columns, sheet);
    if (writer.get() == 0) {
      out.error = Msg(1409, "No result writer is free");
      return out;
    }
    std::vector<Variant> header;
    for (const ColumnInfo& c : fetcher.Columns()) header.emplace_back(c.name);
    modXLWriter::WriteRow(writer.get(), 1, header);
    ui.StatusShow(status1, label + Msg(1410, " (Fetching Rows)"));
    std::vector<Variant> cells;
    out.rows = 0;
    bool failed = false;
    while (out.rows < kMaxImportRows) {
      // The last block asks only for the rows still allowed, so the total stops at exactly 65534.
      const std::int32_t n = fetcher.Next(cells, std::min(kFetchBlockRows, kMaxImportRows - out.rows));
      if (n < 0) {
        failed = true;
        break;
      }
      if (n == 0) break;
      // A truncated block is not written, since the second read replaces the whole sheet.
      if (fetcher.Truncated()) break;
      for (std::int32_t r = 0; r < n; ++r) {
        // The first data row, with out.rows at 0, goes to sheet row 2, below the header.
        modXLWriter::WriteRow(writer.get(), out.rows + 2,
                              std::span<const Variant>(cells.data() + static_cast<std::size_t>(r) * columns,
                                                       static_cast<std::size_t>(columns)));
        ++out.rows;
      }
      ui.StatusShow(status1, label + " (" + std::to_string(out.rows) + Msg(1411, " rows)"));
      if (ui.StatusCancelRequested()) {
        out.cancelled = true;
        Log({"OdbcImporter: cancelled by the user after ", std::to_string(out.rows), " rows of ", shown});
        break;
      }
    }
    if (failed) {
      out.error = connections_.LastErrorText(slot_);
      writer.Finish();
      return out;  // the sheet keeps what was written; the caller asks whether to go on
    }
    if (fetcher.Truncated() && !reread) {
      // The driver declared a column narrower than its values: read it all again a row at a
      // time, where no value is cut.
      reread = true;
      writer.Finish();
      // Clears the header row and every row the limit allows, across all the columns.
      sheet->Clear(host::Area{1, 1, kMaxImportRows + 1, columns});
      Log({"OdbcImporter: values longer than their declared size in ", shown, "; reading again row by row"});
      const bool again = connections_.Execute(slot_, out.statement) && fetcher.Prepare(true);
      if (!again) {
        out.error = connections_.LastErrorText(slot_);
        return out;
      }
      continue;
    }
    // Only a full 65534 rows asks for one more row; if one comes, the import is marked as cut and
    // that row is not written.
    if (!out.cancelled && out.rows == kMaxImportRows) {
      std::vector<Variant> more;
      out.cut = fetcher.Next(more, 1) > 0;
    }
    break;
  }

  // d. An empty table leaves no sheet unless asked for.
  if (out.rows == 0 && !keepEmpty) {
    // DeleteSheet rethrows a host error, so a failed delete leaves this method by exception.
    DeleteSheet(*sheet);
    out.sheetKept = false;
    out.ok = true;
    return out;
  }
  // e. Formatted as a table. The source's own column types decide which columns hold dates:
  // the writer formats a block's dates only where no text (a date before 1900) came last.
  ui.StatusShow(status1, Msg(1412, "Formatting Table ") + proposed);
  if (out.rows > 0) {
    // Columns whose source SQL type is a date or a time get the output date format or hh:mm:ss,
    // over their data rows only.
    for (std::int32_t c = 1; c <= columns; ++c) {
      const std::int16_t type = fetcher.Columns()[static_cast<std::size_t>(c - 1)].dataType;
      if (!BlockFetcher::IsDateType(type) && !BlockFetcher::IsTimeType(type)) continue;
      const std::string format = BlockFetcher::IsTimeType(type) ? std::string("hh:mm:ss") : OutputDateFormat();
      sheet->SetStyle(host::Area{2, c, out.rows + 1, c}, host::StyleProperty::NumberFormat, Variant(format));
    }
  }
  clsWorksheetSchema schema;
  if (schema.Init(book.Name(), sheet->Name(), false, true)) schema.FormatSheet(1, 1, true);
  // The statement is closed only on this path; the early returns leave it open until the slot's
  // next Execute closes it.
  connections_.CloseStatement(slot_);
  out.ok = true;
  return out;
}

}  // namespace tf::odbc
