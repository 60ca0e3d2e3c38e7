#pragma once
// The preview of one table: its first 250 rows in a grid (row 0 the column names), the window
// titled "<table> - First 250 Rows" when the table has more, else "<table> - All <n> Rows";
// cmdColumnInfo switches the grid to the described columns ("Column Information...": name,
// type, size, decimals, nullable) and back; CopyText gives the grid's cells with TAB between
// cells and CR LF after each row, as the copy command puts them on the clipboard.

#include <string>

#include "addin/Form.h"
#include "import/ImportItem.h"

namespace tf {

namespace odbc {
class OdbcConnections;
}

class frmImportODBCShowTable : public Form {
 public:
  static constexpr int kPreviewRows = 250;

  frmImportODBCShowTable();

  // Reads the table through the slot's connection and fills the grid; false with the reason
  // in `error` when the table cannot be read.
  bool Fill(odbc::OdbcConnections& connections, int slot, const odbc::ImportItem& table, std::string& error);

  void cmdColumnInfo_Click();
  void cmdClose_Click() { Unload(); }
  std::string MainAction() const override { return "cmdClose_Click"; }

  bool ShowingColumnInfo() const { return showingColumns_; }
  std::string CopyText() const;

 private:
  void ShowGrid(const std::vector<std::vector<std::string>>& cells);

  std::vector<std::vector<std::string>> rows_;
  std::vector<std::vector<std::string>> columnInfo_;
  bool showingColumns_ = false;
};

}  // namespace tf
