/*
 * Shows a preview of one import item in a grid. Fill runs the item's query through the caller's
 * connection slot and reads the described columns and up to one row more than the preview holds.
 * It keeps two tables, the rows (a header of column names first) and the column descriptions, and
 * then closes the statement. The grid shows one table at a time, and cmdColumnInfo toggles between
 * them. CopyText reads back whatever the grid holds at that moment.
 */
#include "import/frmImportODBCShowTable.h"

#include <sql.h>
#include <sqlext.h>

#include "base/Convert.h"
#include "import/BlockFetcher.h"
#include "import/OdbcConnections.h"
#include "import/OdbcImporter.h"
#include "resources/Messages.h"

namespace tf {

namespace {
// Turns an ODBC SQL type code into its name for the column table; a code not listed here is shown
// as its number.
std::string TypeName(std::int16_t type) {
  switch (type) {
    case SQL_CHAR: return "CHAR";
    case SQL_VARCHAR: return "VARCHAR";
    case SQL_LONGVARCHAR: return "LONGVARCHAR";
    case SQL_WCHAR: return "WCHAR";
    case SQL_WVARCHAR: return "WVARCHAR";
    case SQL_WLONGVARCHAR: return "WLONGVARCHAR";
    case SQL_DECIMAL: return "DECIMAL";
    case SQL_NUMERIC: return "NUMERIC";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_INTEGER: return "INTEGER";
    case SQL_REAL: return "REAL";
    case SQL_FLOAT: return "FLOAT";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_BIT: return "BIT";
    case SQL_TINYINT: return "TINYINT";
    case SQL_BIGINT: return "BIGINT";
    case SQL_BINARY: return "BINARY";
    case SQL_VARBINARY: return "VARBINARY";
    case SQL_LONGVARBINARY: return "LONGVARBINARY";
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    case SQL_GUID: return "GUID";
    default: return std::to_string(type);
  }
}
}  // namespace

// The action names bound here are what MainAction and recorded steps refer to, so they must match
// the handler names.
frmImportODBCShowTable::frmImportODBCShowTable() : Form("frmImportODBCShowTable", "Table") {
  AddControl(ControlKind::Grid, "grdTable");
  AddControl(ControlKind::CommandButton, "cmdColumnInfo").SetCaption("Column Information...");
  AddControl(ControlKind::CommandButton, "cmdClose").SetCaption("Close");
  AddAction("cmdColumnInfo_Click", [this] { cmdColumnInfo_Click(); });
  AddAction("cmdClose_Click", [this] { cmdClose_Click(); });
  SetCommandDialog(false);
}

bool frmImportODBCShowTable::Fill(odbc::OdbcConnections& connections, int slot, const odbc::ImportItem& table,
                                  std::string& error) {
  odbc::OdbcImporter importer(connections, slot);
  // An empty result from ExecuteTable counts as failure, and `error` is passed on as ExecuteTable
  // left it.
  if (importer.ExecuteTable(table, connections.IdentifierQuote(slot), error).empty()) return false;
  odbc::BlockFetcher fetcher(connections, slot);
  if (!fetcher.Prepare()) {
    error = connections.LastErrorText(slot);
    return false;
  }
  // Both tables are cleared only once the statement runs, so a failed Fill leaves the previous
  // contents in place.
  rows_.clear();
  columnInfo_.clear();
  std::vector<std::string> header;
  // Row 0 of the column table is its own header; each described column then adds one row, in
  // result order.
  columnInfo_.push_back({"Name", "Type", "Size", "Decimals", "Nullable"});
  for (const odbc::ColumnInfo& c : fetcher.Columns()) {
    header.push_back(c.name);
    columnInfo_.push_back({c.name, TypeName(c.dataType), std::to_string(c.size), std::to_string(c.decimals),
                           c.nullable == 1 ? "Yes" : c.nullable == 0 ? "No" : "Unknown"});
  }
  rows_.push_back(std::move(header));
  // One row past the preview tells whether the table has more.
  std::vector<Variant> cells;
  const std::size_t n = fetcher.Columns().size();
  std::int32_t got = 0;
  // The loop stops at kPreviewRows + 1 rows or when Next returns 0. Each call asks only for the
  // rows still missing, so a 300-row table ends at 251 rows read.
  while (got <= kPreviewRows) {
    // Next puts the fetched rows into `cells` row by row, n values per row, so cell c of fetched
    // row i sits at i * n + c.
    const std::int32_t r = fetcher.Next(cells, kPreviewRows + 1 - got);
    if (r < 0) {
      error = connections.LastErrorText(slot);
      // The statement is closed on a fetch error too, so the slot can run its next statement.
      connections.CloseStatement(slot);
      return false;
    }
    if (r == 0) break;
    for (std::int32_t i = 0; i < r; ++i) {
      std::vector<std::string> row;
      for (std::size_t c = 0; c < n; ++c) row.push_back(DisplayText(cells[static_cast<std::size_t>(i) * n + c]));
      rows_.push_back(std::move(row));
    }
    got += r;
  }
  connections.CloseStatement(slot);
  const bool more = got > kPreviewRows;
  // The extra row only signals that the table has more rows. Resizing to kPreviewRows + 1 keeps
  // the header plus 250 data rows: with 251 read, the last one is dropped.
  if (more) rows_.resize(kPreviewRows + 1);
  // A 40-row table gets the caption "<table> - All 40 Rows". When the table has more, the caption
  // names only the first 250.
  SetCaption(table.table + (more ? Msg(1436, " - First 250 Rows")
                                 : Msg(1437, " - All ") + std::to_string(got) + Msg(1438, " Rows")));
  // A new fill always starts on the rows view, which matches the button caption set in the
  // constructor.
  showingColumns_ = false;
  ShowGrid(rows_);
  return true;
}

void frmImportODBCShowTable::ShowGrid(const std::vector<std::vector<std::string>>& cells) {
  Control& grid = Get("grdTable");
  std::size_t cols = 0;
  // The grid is as wide as the widest row, and each row's cells are written from column 0.
  for (const auto& r : cells) cols = std::max(cols, r.size());
  grid.SetRows(static_cast<int>(cells.size()));
  grid.SetCols(static_cast<int>(cols));
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t c = 0; c < cells[r].size(); ++c) grid.SetTextMatrix(static_cast<int>(r), static_cast<int>(c), cells[r][c]);
  }
}

void frmImportODBCShowTable::cmdColumnInfo_Click() {
  // The button's caption names the view that the next press will show.
  showingColumns_ = !showingColumns_;
  ShowGrid(showingColumns_ ? columnInfo_ : rows_);
  Get("cmdColumnInfo").SetCaption(showingColumns_ ? Msg(1439, "Show Rows...") : Msg(1440, "Column Information..."));
}

// Reads from the grid rather than from rows_, so it copies the column table while that table is
// shown.
std::string frmImportODBCShowTable::CopyText() const {
  const Control& grid = Get("grdTable");
  std::string out;
  for (int r = 0; r < grid.Rows(); ++r) {
    for (int c = 0; c < grid.Cols(); ++c) {
      if (c > 0) out += '\t';
      out += grid.TextMatrix(r, c);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tf
