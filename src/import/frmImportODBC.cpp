/*
 * Runs the ODBC import dialog. Connect opens one slot of connections_ and caches the source's
 * object listing in tables_, which FillTables filters into lstTables by the show check boxes,
 * keeping each row's index into tables_ as its item data. The import list is held twice, as items_
 * and as the lstImport captions, and every command that reads or changes it first calls
 * SyncItemsFromList, because a replayed script fills lstImport directly. cmdImport_Click runs each
 * item through an OdbcImporter on the open slot, tidies a new workbook and records a script step
 * built by EmitControlLines.
 */
#include "import/frmImportODBC.h"

#include <algorithm>
#include <exception>

#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "import/ConnectionString.h"
#include "import/DataSources.h"
#include "import/OdbcImporter.h"
#include "import/TableStatements.h"
#include "import/frmImportODBCShowTable.h"
#include "resources/clsLanguage.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "workbooks/index/modWorksheetIndex.h"

namespace tf {

namespace {
constexpr std::string_view kSection = "ImportODBC";
constexpr const char* kCrLf = "\r\n";

std::string Setting(std::string_view key, std::string_view fallback) {
  return modPerUser::GetUserSetting(kSection, key, fallback);
}

// Closes the status line on leaving scope, so an early break or an exception during the import
// still clears it.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The kind a listed object is shown under: 'T' table, 'V' view, 'S' system table.
char KindOf(const std::string& type) {
  const std::string t = UpperAscii(type);
  // SYSTEM is tested first, so a type such as "SYSTEM VIEW" counts as a system table; anything
  // with neither word, an empty type included, is a table.
  if (t.find("SYSTEM") != std::string::npos) return 'S';
  if (t.find("VIEW") != std::string::npos) return 'V';
  return 'T';
}

const char* kSqlPrompt = "This is for advanced users. Please enter a valid SQL Select statement.";
}  // namespace

frmImportODBC::frmImportODBC() : Form("frmImportODBC", "Import ODBC Table(s)") {
  AddControl(ControlKind::Label, "lblDataSources").SetCaption("Data Sources");
  AddControl(ControlKind::ListBox, "lstDataSources");
  AddControl(ControlKind::Label, "lblDrivers").SetCaption("Data Drivers");
  AddControl(ControlKind::ListBox, "lstDrivers");
  AddControl(ControlKind::Label, "lblConnect").SetCaption("Connection");
  AddControl(ControlKind::TextBox, "txtConnect");
  AddControl(ControlKind::CommandButton, "cmdConnect").SetCaption("List Tables");
  AddControl(ControlKind::CheckBox, "chkShowTables").SetCaption("Show Tables");
  AddControl(ControlKind::CheckBox, "chkShowViews").SetCaption("Show Views");
  AddControl(ControlKind::CheckBox, "chkShowSystemTables").SetCaption("Show System Tables");
  AddControl(ControlKind::Label, "lblTables").SetCaption("Tables");
  AddControl(ControlKind::ListBox, "lstTables").SetMultiSelect(true);
  AddControl(ControlKind::CommandButton, "cmdAdd").SetCaption("Add");
  AddControl(ControlKind::CommandButton, "cmdAddAll").SetCaption("Add All");
  AddControl(ControlKind::CommandButton, "cmdAddSQLQuery").SetCaption("Add SQL Query...");
  AddControl(ControlKind::CommandButton, "cmdEditSQLQuery").SetCaption("Edit SQL Query...");
  AddControl(ControlKind::CommandButton, "cmdRemove").SetCaption("Remove");
  AddControl(ControlKind::CommandButton, "cmdPreview").SetCaption("Preview...");
  AddControl(ControlKind::Label, "lblImport").SetCaption("Import");
  AddControl(ControlKind::ListBox, "lstImport");
  AddControl(ControlKind::CheckBox, "chkNewWKB").SetCaption("Import Into New Workbook");
  AddControl(ControlKind::CheckBox, "chkImportEmptyTables").SetCaption("Import Empty Tables");
  AddControl(ControlKind::CheckBox, "chkIndex").SetCaption("Index Worksheets After Import");
  AddControl(ControlKind::CommandButton, "cmdImport").SetCaption("Import");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddSettingsButton();
  AddAction("cmdConnect_Click", [this] { cmdConnect_Click(); });
  AddAction("cmdAdd_Click", [this] { cmdAdd_Click(); });
  AddAction("cmdAddAll_Click", [this] { cmdAddAll_Click(); });
  AddAction("cmdAddSQLQuery_Click", [this] { cmdAddSQLQuery_Click(); });
  AddAction("cmdEditSQLQuery_Click", [this] { cmdEditSQLQuery_Click(); });
  AddAction("cmdRemove_Click", [this] { cmdRemove_Click(); });
  AddAction("cmdPreview_Click", [this] { cmdPreview_Click(); });
  AddAction("cmdImport_Click", [this] { cmdImport_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });

  // Choosing a data source connects at once with a DSN string; a click with nothing selected does
  // nothing.
  Get("lstDataSources").onClick = [this](Control& c) {
    if (c.ListIndex() < 0) return;
    const std::string connect = "DSN=" + c.List(c.ListIndex());
    Get("txtConnect").SetText(connect);
    Connect(connect);
  };
  Get("lstDrivers").onClick = [this](Control& c) {
    if (c.ListIndex() < 0) return;
    // A driver alone names no database: the user completes the string and lists the tables.
    Get("txtConnect").SetText("DRIVER={" + c.List(c.ListIndex()) + "};");
  };
  // Each show box refilters the cached listing without reconnecting.
  for (const char* box : {"chkShowTables", "chkShowViews", "chkShowSystemTables"}) {
    Get(box).onClick = [this](Control&) { FillTables(); };
  }
}

// Closes any open slot when the dialog object goes.
frmImportODBC::~frmImportODBC() { Disconnect(); }

std::string frmImportODBC::AccountingConnection(const std::string& file) {
  // A file ending in .sdb, in any case, takes the second driver; any other name, including one of
  // four characters or fewer, takes the first.
  const bool simply = file.size() > 4 && UpperAscii(file.substr(file.size() - 4)) == ".SDB";
  if (!simply) {
    const std::string driver = modPerUser::GetUserSetting("Settings", "QuickBooksDriver", "QODBC Driver for QuickBooks");
    return "DRIVER={" + driver + "};" + odbc::ConnectionPart("DBQ", file);
  }
  const std::string driver =
      modPerUser::GetUserSetting("Settings", "SimplyAccountingDriver", "Simply Accounting ODBC Driver");
  // The account the company files are opened with; a setting now, with the name it always had.
  const std::string user = modPerUser::GetUserSetting("Settings", "SimplyAccountingUser", "tlebbpgt");
  // The system database sits beside the company file with .sdb swapped for .sdw, e.g. Books.SDB
  // gives Books.sdw.
  std::string systemDb = file.substr(0, file.size() - 4) + ".sdw";
  return "DRIVER={" + driver + "};" + odbc::ConnectionPart("DBQ", file) + odbc::ConnectionPart("UID", user) +
         odbc::ConnectionPart("SystemDB", systemDb);
}

bool frmImportODBC::Initialize() {
  try {
    Control& sources = Get("lstDataSources");
    sources.Clear();
    for (const odbc::DataSourceEntry& e : odbc::ListDataSources()) sources.AddItem(e.name);
    Control& drivers = Get("lstDrivers");
    drivers.Clear();
    for (const odbc::DataSourceEntry& e : odbc::ListDrivers()) drivers.AddItem(e.name);
    auto flag = [](const std::string& v) { return Variant(modPerUser::ReadFlag(v) ? kChecked : kUnchecked); };
    Get("chkShowTables").SetValue(flag(Setting("ShowTables", "1")));
    Get("chkShowViews").SetValue(flag(Setting("ShowViews", "0")));
    Get("chkShowSystemTables").SetValue(flag(Setting("ShowSystemTables", "0")));
    Get("chkNewWKB").SetValue(flag(Setting("NewWKB", "0")));
    Get("chkImportEmptyTables").SetValue(flag(Setting("ImportEmptyTables", "0")));
    Get("chkIndex").SetValue(flag(Setting("Index", "0")));
    // A non-empty tag is taken as a company file: its string is built and connected at once;
    // otherwise the last saved string is shown without connecting.
    if (!Tag().empty()) {
      const std::string connect = AccountingConnection(Tag());
      Get("txtConnect").SetText(connect);
      Connect(connect);
    } else {
      Get("txtConnect").SetText(Setting("Connect", ""));
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1413, "The import dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmImportODBC::Disconnect() {
  // A slot_ of -1 means no connection; the cached listing goes with it, so no row refers to a
  // closed slot.
  if (slot_ >= 0) connections_.Close(slot_);
  slot_ = -1;
  tables_.clear();
}

bool frmImportODBC::Connect(const std::string& connect) {
  Disconnect();
  Get("lstTables").Clear();
  // Messages show source_, the string passed through MaskSecrets, never the string as typed.
  source_ = odbc::MaskSecrets(connect);
  const int slot = connections_.FreeSlot();
  if (slot < 0) {
    ShowMessage(Msg(1414, "Error opening ") + source_ + kCrLf + Msg(1415, "No connection slot is free"));
    return false;
  }
  // Passed to Open for asking the password; the prompt shows the masked string and the given
  // reason.
  const odbc::PasswordPrompt prompt = [](const std::string& masked, const std::string& reason) {
    return CurrentUi().PasswordBox(Msg(1416, "The data source needs a password: ") + masked + "\\n" + reason,
                                   Msg(1417, "Password"));
  };
  if (!connections_.Open(slot, connect, prompt)) {
    ShowMessage(Msg(1414, "Error opening ") + source_ + kCrLf + connections_.LastErrorText(slot));
    return false;
  }
  // The slot is kept only after Open succeeds, so a failed open leaves slot_ at -1 from the
  // Disconnect above.
  slot_ = slot;
  const std::optional<std::vector<odbc::TableInfo>> tables = connections_.ListTables(slot_);
  if (!tables) {
    ShowMessage(Msg(1414, "Error opening ") + source_ + kCrLf + connections_.LastErrorText(slot_));
    // A source that opens but cannot list its objects is closed again, leaving the dialog
    // unconnected.
    Disconnect();
    return false;
  }
  tables_ = *tables;
  if (tables_.empty()) ShowMessage(Msg(1418, "Warning: No tables detected"));
  FillTables();
  return true;
}

bool frmImportODBC::ShowsKind(const std::string& type) const {
  switch (KindOf(type)) {
    case 'V': return Get("chkShowViews").Checked();
    case 'S': return Get("chkShowSystemTables").Checked();
    default: return Get("chkShowTables").Checked();
  }
}

void frmImportODBC::FillTables() {
  Control& list = Get("lstTables");
  list.Clear();
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    const odbc::TableInfo& t = tables_[i];
    if (!ShowsKind(t.type)) continue;
    const char kind = KindOf(t.type);
    list.AddItem(t.name + (kind == 'V' ? "  (View)" : kind == 'S' ? "  (System Table)" : ""));
    // The row's item data is its index into tables_, since hidden kinds make list rows and tables_
    // positions differ; with views hidden, the third row may be tables_[5].
    list.SetItemData(list.ListCount() - 1, static_cast<long>(i));
  }
}

void frmImportODBC::FillImportList() {
  Control& list = Get("lstImport");
  list.Clear();
  for (const odbc::ImportItem& item : items_) list.AddItem(item.Caption());
}

// Rebuilds items_ from the lstImport captions so both agree. A caption equal to the item at the
// same position keeps that item with its schema; one starting with kSqlPrefix becomes an SQL item
// from the trimmed rest; any other is taken as a table name and gets the schema of the first
// listed table of that name, or none.
void frmImportODBC::SyncItemsFromList() {
  const Control& list = Get("lstImport");
  std::vector<odbc::ImportItem> items;
  items.reserve(static_cast<std::size_t>(list.ListCount()));
  const std::string_view prefix = odbc::kSqlPrefix;
  for (int i = 0; i < list.ListCount(); ++i) {
    const std::string& text = list.List(i);
    const std::size_t at = static_cast<std::size_t>(i);
    // Position and caption must both match, so a caption that a script moved or inserted is parsed
    // afresh.
    if (at < items_.size() && items_[at].Caption() == text) {
      items.push_back(items_[at]);
    } else if (text.compare(0, prefix.size(), prefix) == 0) {
      items.push_back({true, std::string(), std::string(), Trim(text.substr(prefix.size()))});
    } else {
      // A table named by a script: its schema from the listing when the source lists it.
      odbc::ImportItem item{false, std::string(), text, std::string()};
      for (const odbc::TableInfo& t : tables_) {
        if (t.name == text) {
          item.schema = t.schema;
          break;
        }
      }
      items.push_back(std::move(item));
    }
  }
  items_ = std::move(items);
}

// Writes the replay lines in order: the check boxes and driver list, the connection string, a
// connect press, then the import list captions.
void frmImportODBC::EmitControlLines(ScriptBuffer& buffer) const {
  for (const char* box : {"chkShowTables", "chkShowViews", "chkShowSystemTables", "chkNewWKB",
                          "chkImportEmptyTables", "chkIndex"}) {
    EmitControlLine(buffer, Get(box));
  }
  // The driver chosen only fills the connection string; the data source list is left out, as
  // choosing one connects at once and the press below connects again.
  EmitControlLine(buffer, Get("lstDrivers"));
  // Never a password: a replay asks for it as the first connection did.
  const std::string connect = Trim(Get("txtConnect").Text());
  buffer.WriteLine("Frm.txtConnect = " + ScriptString(odbc::HasPassword(connect) ? odbc::WithoutSecrets(connect) : connect));
  // A source that cannot be opened stops the script here rather than importing nothing.
  buffer.WriteLine("On Error Goto 0");
  buffer.WriteLine("Frm.cmdConnect_Click");
  buffer.WriteLine("Frm.lstImport.Clear");
  const Control& list = Get("lstImport");
  for (int i = 0; i < list.ListCount(); ++i) buffer.WriteLine("Frm.lstImport.AddItem " + ScriptString(list.List(i)));
  // Resuming on errors is restored for the script lines that follow this block.
  buffer.WriteLine("On Error Resume Next");
}

void frmImportODBC::cmdConnect_Click() {
  const std::string connect = Trim(Get("txtConnect").Text());
  if (connect.empty()) {
    ShowMessage(Msg(1419, "Please choose a data source or enter a connection string."));
    return;
  }
  Connect(connect);
}

void frmImportODBC::cmdAdd_Click() {
  SyncItemsFromList();
  const Control& list = Get("lstTables");
  bool any = false;
  bool duplicate = false;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    any = true;
    const odbc::TableInfo& t = tables_.at(static_cast<std::size_t>(list.ItemData(i)));
    const bool present = std::any_of(items_.begin(), items_.end(), [&](const odbc::ImportItem& it) {
      // A table counts as present only with the same name and schema; SQL items never match, so a
      // table can be both a table item and part of a query.
      return !it.isSql && it.table == t.name && it.schema == t.schema;
    });
    if (present) {
      duplicate = true;
      continue;
    }
    items_.push_back({false, t.schema, t.name, std::string()});
  }
  // Nothing selected shows a hint and leaves the import list untouched; duplicates are reported
  // once, after the others were added.
  if (!any) {
    ShowMessage(Msg(1420, "Please select the tables to add."));
    return;
  }
  FillImportList();
  if (duplicate) ShowMessage(Msg(1421, "The selected table has already been added"));
}

void frmImportODBC::cmdAddAll_Click() {
  SyncItemsFromList();
  const Control& list = Get("lstTables");
  for (int i = 0; i < list.ListCount(); ++i) {
    const odbc::TableInfo& t = tables_.at(static_cast<std::size_t>(list.ItemData(i)));
    const bool present = std::any_of(items_.begin(), items_.end(), [&](const odbc::ImportItem& it) {
      return !it.isSql && it.table == t.name && it.schema == t.schema;
    });
    // Add All takes every visible row, so the show boxes decide which kinds are added; duplicates
    // are skipped without a message.
    if (!present) items_.push_back({false, t.schema, t.name, std::string()});
  }
  FillImportList();
}

// Appends one SQL item with the trimmed text; a blank statement is refused with a message, though
// items_ has been synced either way.
bool frmImportODBC::AddSQLQuery(const std::string& sql) {
  SyncItemsFromList();
  const std::string text = Trim(sql);
  if (text.empty()) {
    ShowMessage(Msg(1422, "The SQL statement is empty."));
    return false;
  }
  items_.push_back({true, std::string(), std::string(), text});
  FillImportList();
  return true;
}

void frmImportODBC::cmdAddSQLQuery_Click() {
  std::string prefill = "SELECT * FROM ";
  const Control& list = Get("lstTables");
  for (int i = 0; i < list.ListCount(); ++i) {
    // The first row in list order that is selected or current fills the prefill, in double quotes
    // with inner ones doubled, e.g. Order"X gives SELECT * FROM "Order""X".
    if (list.Selected(i) || i == list.ListIndex()) {
      prefill += odbc::QuoteIdentifier(tables_.at(static_cast<std::size_t>(list.ItemData(i))).name, '"', '"');
      break;
    }
  }
  const std::optional<std::string> sql = CurrentUi().InputBox(Msg(1402, kSqlPrompt), Msg(1423, "Add SQL Query:"), prefill);
  // A cancelled or blank answer adds nothing and shows no message.
  if (!sql || Trim(*sql).empty()) return;
  AddSQLQuery(*sql);
}

void frmImportODBC::cmdEditSQLQuery_Click() {
  SyncItemsFromList();
  const int i = Get("lstImport").ListIndex();
  // Only an SQL item can be edited; a table item or no selection gets the hint instead.
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size() || !items_[static_cast<std::size_t>(i)].isSql) {
    ShowMessage(Msg(1424, "Please select an SQL query to edit."));
    return;
  }
  odbc::ImportItem& item = items_[static_cast<std::size_t>(i)];
  const std::optional<std::string> sql = CurrentUi().InputBox(Msg(1402, kSqlPrompt), Msg(1425, "Edit SQL Query:"), item.sql);
  if (!sql || Trim(*sql).empty()) return;
  item.sql = Trim(*sql);
  FillImportList();
  // Refilling rebuilds the list, so the edited row is selected again.
  Get("lstImport").SetListIndex(i);
}

void frmImportODBC::cmdRemove_Click() {
  SyncItemsFromList();
  const int i = Get("lstImport").ListIndex();
  if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) {
    ShowMessage(Msg(1426, "Please select the item to remove."));
    return;
  }
  items_.erase(items_.begin() + i);
  FillImportList();
}

void frmImportODBC::cmdPreview_Click() {
  const Control& list = Get("lstTables");
  int chosen = -1;
  for (int i = 0; i < list.ListCount() && chosen < 0; ++i) {
    // The preview takes the first row in list order that is selected or current.
    if (list.Selected(i) || i == list.ListIndex()) chosen = i;
  }
  // An open connection is needed as well, since the preview reads through slot_.
  if (chosen < 0 || !Connected()) {
    ShowMessage(Msg(1427, "Please select the table to preview."));
    return;
  }
  const odbc::TableInfo& t = tables_.at(static_cast<std::size_t>(list.ItemData(chosen)));
  // Fill reads the table through this dialog's connection slot before the preview window is loaded
  // and shown.
  auto preview = std::make_shared<frmImportODBCShowTable>();
  // In the user's language before Fill names the window after the table.
  TheLanguage().LocalizeForm(*preview);
  std::string error;
  if (!preview->Fill(connections_, slot_, {false, t.schema, t.name, std::string()}, error)) {
    ShowMessage(Msg(1428, "An error occurred while importing ") + t.name + kCrLf + Msg(1429, "Error: ") + error);
    return;
  }
  preview->Load();
  preview->Show();
}

void frmImportODBC::SaveOptions() {
  // Each box is saved as its flag text in the ImportODBC section, where Initialize reads it back.
  auto save = [](std::string_view key, bool on) { modPerUser::SaveUserSetting(kSection, key, modPerUser::FlagText(on)); };
  save("ShowTables", Get("chkShowTables").Checked());
  save("ShowViews", Get("chkShowViews").Checked());
  save("ShowSystemTables", Get("chkShowSystemTables").Checked());
  save("NewWKB", Get("chkNewWKB").Checked());
  save("ImportEmptyTables", Get("chkImportEmptyTables").Checked());
  save("Index", Get("chkIndex").Checked());
  // Never a password: only the rest of the string is remembered.
  modPerUser::SaveUserSetting(kSection, "Connect", odbc::WithoutSecrets(Trim(Get("txtConnect").Text())));
}

void frmImportODBC::cmdCancel_Click() {
  Disconnect();
  Unload();
}

void frmImportODBC::cmdImport_Click() {
  try {
    Log("Begin: frmImportODBC.cmdImport_Click");
    // importedSheets_ is rebuilt for each run, so only this run's sheets are activated and
    // counted.
    importedSheets_.clear();
    SyncItemsFromList();
    if (items_.empty()) {
      ShowMessage(Msg(1430, "You have not selected any tables to import"));
      return;
    }
    if (!Connected()) {
      ShowMessage(Msg(1419, "Please choose a data source or enter a connection string."));
      return;
    }
    // Options are saved before importing, so they persist even when every item fails.
    SaveOptions();
    host::Application& app = HostApp();
    // With no active workbook a new one is made even when the box is unchecked.
    const bool newBook = Get("chkNewWKB").Checked() || !app.ActiveWorkbook();
    host::WorkbookPtr book = newBook ? app.AddWorkbook() : app.ActiveWorkbook();
    std::vector<std::string> defaultSheets;
    if (newBook) {
      // The new workbook's starting sheet names are taken before any import adds sheets, so only
      // those sheets may be deleted later.
      for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) defaultSheets.push_back(book->WorksheetAt(i)->Name());
    }
    Ui& ui = CurrentUi();
    StatusGuard status;
    odbc::OdbcImporter importer(connections_, slot_);
    std::vector<std::string> cut;
    bool cancelled = false;
    std::size_t failures = 0;
    for (const odbc::ImportItem& item : items_) {
      // Items run in list order; a cancel stops at once, while a failure asks whether to go on,
      // and any answer but Yes stops.
      const odbc::ImportOutcome r = importer.Import(item, *book, Get("chkImportEmptyTables").Checked(), ui);
      // A kept sheet is recorded even when its item also failed or was cancelled, so partial
      // imports are still activated.
      if (r.sheetKept && !r.sheetName.empty()) importedSheets_.push_back(r.sheetName);
      if (r.cut) cut.push_back(item.Caption());
      if (r.cancelled) {
        cancelled = true;
        break;
      }
      if (!r.ok) {
        ++failures;
        Log({"*** Error: frmImportODBC importing ", item.Caption(), ": ", r.error});
        const MsgBoxResult go = ShowMessage(Msg(1428, "An error occurred while importing ") + item.Caption() + kCrLf +
                                                Msg(1429, "Error: ") + r.error + kCrLf +
                                                Msg(1431, "Would you like to continue importing other items?"),
                                            MsgBoxButtons::YesNo, Msg(1432, "Error"));
        if (go != MsgBoxResult::Yes) break;
      }
    }
    ui.StatusClose();
    if (newBook && !importedSheets_.empty()) {
      // The new workbook's own empty sheets go once the imported ones are there.
      for (const std::string& name : defaultSheets) {
        host::WorksheetPtr s = book->FindWorksheet(name);
        // Only a sheet still blank is deleted, its used area exactly A1 and A1 empty; alerts are
        // off around the delete and restored after, and a host error leaves the sheet in place.
        if (s && s->UsedArea() == host::Area{1, 1, 1, 1} && s->Range("A1").Value().IsEmpty()) {
          const bool alerts = app.DisplayAlerts();
          app.SetDisplayAlerts(false);
          try {
            s->Delete();
          } catch (const host::HostError&) {
          }
          app.SetDisplayAlerts(alerts);
        }
      }
    }
    if (!importedSheets_.empty()) {
      if (host::WorksheetPtr first = book->FindWorksheet(importedSheets_.front())) first->Activate();
    }
    for (const std::string& item : cut) {
      ShowMessage(Msg(1433, "Only the first 65534 rows were imported from ") + item);
    }
    if (cancelled) ShowMessage(Msg(1434, "The import was cancelled; the rows imported so far are kept."));
    // Something counts as done when a sheet was kept or fewer items failed than were listed; with
    // three items all failing and no sheet kept, 3 < 3 is false and the dialog stays open.
    const bool anyDone = !importedSheets_.empty() || failures < items_.size();
    // Indexing runs only after an uncancelled run that did something.
    if (Get("chkIndex").Checked() && anyDone && !cancelled) WorksheetIndex(std::string());
    Log("End: frmImportODBC.cmdImport_Click");
    // The dialog closes once something was imported; when every item failed it stays open.
    if (anyDone || cancelled) {
      // A recorded import replays the list as it stood; a cancelled one is no step to repeat.
      if (anyDone && !cancelled) RecordMacroStep({}, "Import");
      Disconnect();
      Unload();
    }
  } catch (const std::exception& e) {
    // An exception clears the status line and leaves the dialog open with its list.
    CurrentUi().StatusClose();
    Log({"*** Error: frmImportODBC.cmdImport_Click ", e.what()});
    ShowMessage(Msg(1435, "The import could not be completed: ") + e.what());
  }
}

}  // namespace tf
