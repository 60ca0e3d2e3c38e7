#pragma once
// The Import ODBC command: lists the data sources and drivers, lists the tables, views and
// system tables of the chosen source, collects tables and SQL select statements in the import
// list and imports each into a worksheet of its own (OdbcImporter), in the active workbook or a
// new one, ending with the worksheet index when asked.
//
// Controls, in dialog order:
//   lstDataSources     the data sources ("Data Sources"); choosing one connects to "DSN=<name>"
//   lstDrivers         the installed drivers ("Data Drivers"); choosing one starts the
//                      connection string "DRIVER={<driver>};" for the user to complete
//   txtConnect         the connection string; cmdConnect connects with it and lists the tables
//   chkShowTables, chkShowViews, chkShowSystemTables   which kinds lstTables shows
//   lstTables          the tables of the source (views "  (View)", system tables
//                      "  (System Table)"); several may be selected
//   cmdAdd, cmdAddAll, cmdAddSQLQuery, cmdEditSQLQuery, cmdRemove, cmdPreview
//   lstImport          the import list: table names and "SQL: " statements
//   chkNewWKB          import into a new workbook
//   chkImportEmptyTables   keep the sheets of tables without rows
//   chkIndex           write the worksheet index after the import
//   cmdImport, cmdCancel, cmdSettings
// The import list control is what an import works through: items a macro or a settings file
// put into lstImport (a table's name, or "SQL: " and a statement) are imported like those added
// with the buttons, so a recorded import replays by connecting and filling the list.
// The check boxes and the last connection string (without its password) are remembered in
// preferences section "ImportODBC".
//
// Opened by ImportQB / ImportSA, the dialog's tag holds the company file, and the connection
// string is built for it from the settings "QuickBooksDriver", "SimplyAccountingDriver" and
// "SimplyAccountingUser" (section "Settings").

#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "import/ImportItem.h"
#include "import/OdbcConnections.h"

namespace tf {

class frmImportODBC : public Form {
 public:
  frmImportODBC();
  ~frmImportODBC() override;

  bool Initialize() override;
  std::string MainAction() const override { return "cmdImport_Click"; }
  // The options, the connection string without its password, a List Tables press and the
  // import list item by item.
  void EmitControlLines(ScriptBuffer& buffer) const override;

  void cmdConnect_Click();
  void cmdAdd_Click();
  void cmdAddAll_Click();
  void cmdAddSQLQuery_Click();
  void cmdEditSQLQuery_Click();
  void cmdRemove_Click();
  void cmdPreview_Click();
  void cmdImport_Click();
  void cmdCancel_Click();

  // Adds a statement to the import list as cmdAddSQLQuery does with the text entered; false
  // (told) for an empty text.
  bool AddSQLQuery(const std::string& sql);
  // The items of the import list, in order.
  const std::vector<odbc::ImportItem>& Items() const { return items_; }
  // Every table the source listed, whatever the check boxes show.
  const std::vector<odbc::TableInfo>& Tables() const { return tables_; }
  // Connects to the connection string and lists the tables; false (the user has been told)
  // when the source cannot be opened.
  bool Connect(const std::string& connect);
  // The sheets the last import created, in order.
  const std::vector<std::string>& ImportedSheets() const { return importedSheets_; }
  bool Connected() const { return slot_ >= 0 && connections_.InUse(slot_); }
  // The accounting-file connection string for a company file (ImportQB, ImportSA).
  static std::string AccountingConnection(const std::string& file);

 private:
  void Disconnect();
  void FillTables();
  void FillImportList();
  // Brings items_ in line with lstImport where a script changed the list directly.
  void SyncItemsFromList();
  void SaveOptions();
  bool ShowsKind(const std::string& type) const;

  odbc::OdbcConnections connections_;
  int slot_ = -1;
  std::string source_;  // what the user chose, as shown in messages (no secrets)
  std::vector<odbc::TableInfo> tables_;
  std::vector<odbc::ImportItem> items_;
  std::vector<std::string> importedSheets_;
};

}  // namespace tf
