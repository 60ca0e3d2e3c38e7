#pragma once
// The import of one item into a new worksheet: the statement (the item's own text, or the
// forms of TableStatements tried in turn until one executes), a sheet named after the table
// ("SQL Query" for a statement) under the unique sheet naming, the column names in row 1 and
// the rows below, fetched in blocks and written through the result writer, at most 65534 data
// rows. A sheet of no rows is deleted unless empty tables are kept; the others are formatted
// as tables. The status form shows the progress; a cancel stops the item there and keeps the
// rows written so far.

#include <cstdint>
#include <string>

#include "addin/host/Workbook.h"
#include "import/ImportItem.h"

namespace tf {
class Ui;
}

namespace tf::odbc {

class OdbcConnections;

inline constexpr std::int32_t kMaxImportRows = 65534;

struct ImportOutcome {
  bool ok = false;           // imported (possibly cut or cancelled part-way)
  bool cancelled = false;    // the user cancelled while the rows were fetched
  bool cut = false;          // the source had more than 65534 rows
  bool sheetKept = false;    // a sheet holds the item's rows (false for a deleted empty one)
  std::string sheetName;
  std::string statement;     // the statement that executed
  std::int32_t rows = 0;     // data rows written
  std::string error;         // why it failed
};

class OdbcImporter {
 public:
  OdbcImporter(OdbcConnections& connections, int slot);

  ImportOutcome Import(const ImportItem& item, host::Workbook& book, bool keepEmpty, Ui& ui);

  // Executes the statement for a table: the first of its forms that the driver accepts, which
  // is returned; empty when none does, `error` then holding why the first form failed (the
  // driver's own form, whose reason is the one worth showing).
  std::string ExecuteTable(const ImportItem& item, const std::string& driverQuote, std::string& error);

  // A sheet name for a table name: characters the host refuses (: \ / ? * [ ]) become "_",
  // apostrophes at either end are dropped, and an empty result becomes "Table".
  static std::string SheetNameFor(const ImportItem& item);

 private:
  OdbcConnections& connections_;
  int slot_;
};

}  // namespace tf::odbc
