/*
 * Runs the File Folder Listings dialog: Initialize prefills the folder from the active workbook,
 * cmdDone_Click calls Produce and closes the dialog only on success, and Produce runs a
 * FolderLister and writes its entries as one block into a new, uniquely named sheet. That sheet is
 * then formatted with a description of the run. Once the lister starts, StatusGuard closes the
 * status line on every return from Produce, and cmdDone_Click closes it when an exception escapes.
 */
#include "import/frmImportFolderLists.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/StyleProperty.h"
#include "addin/host/Workbook.h"
#include "base/Text.h"
#include "import/FolderLister.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status line when it leaves scope, so every return and every exception after the
// lister starts clears it.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

std::string ExpandHome(const std::string& folder) {
  // Only "~" alone or followed by "/" expands; "~user", an unset HOME or an empty HOME leave the
  // text as typed.
  if (folder == "~" || folder.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + folder.substr(1);
  }
  return folder;
}

}  // namespace

frmImportFolderLists::frmImportFolderLists() : Form("frmImportFolderLists", "File Folder Listings") {
  AddControl(ControlKind::Label, "lblFolder").SetCaption("Folder");
  AddControl(ControlKind::TextBox, "txtFolder");
  AddControl(ControlKind::Label, "lblPattern").SetCaption("File Names Like (empty: all files)");
  AddControl(ControlKind::TextBox, "txtPattern");
  AddControl(ControlKind::CheckBox, "chkSubfolders").SetCaption("Include Subfolders");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmImportFolderLists::~frmImportFolderLists() = default;

bool frmImportFolderLists::Initialize() {
  // The folder of the active workbook is the likeliest one to list.
  try {
    // Any exception from the host leaves the box as it was; the dialog opens either way.
    if (host::WorkbookPtr book = HostApp().ActiveWorkbook()) Get("txtFolder").SetText(book->Path());
  } catch (const std::exception&) {
  }
  return true;
}

void frmImportFolderLists::cmdDone_Click() {
  try {
    Log("Begin: frmImportFolderLists.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmImportFolderLists.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // The step is recorded and the dialog closed only when Produce succeeded; a failure keeps
      // the dialog open for another try.
      RecordMacroStep();
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmImportFolderLists.cmdDone_Click ", e.what()});
    ShowMessage(Msg(7503, "The folder could not be listed: ") + e.what());
  }
}

bool frmImportFolderLists::Produce() {
  const std::string folder = ExpandHome(Trim(Get("txtFolder").Text()));
  if (folder.empty()) {
    ShowMessage(Msg(7504, "Enter the folder to list."));
    return false;
  }
  FolderLister lister;
  lister.Folder = folder;
  lister.Pattern = Trim(Get("txtPattern").Text());
  lister.Subfolders = Get("chkSubfolders").Checked();
  StatusGuard status;
  if (!lister.Run()) {
    ShowMessage(lister.Error());
    return false;
  }
  host::WorkbookPtr book = HostApp().ActiveWorkbook();
  if (!book) {
    ShowMessage(Msg(2565, "There are no worksheets open"));
    return false;
  }
  // The sheet is named after the folder's last component: for "/data/reports/" lexically_normal
  // keeps an empty filename, so the parent step yields "reports", and for "/" both are empty and
  // the folder text itself is used.
  std::string leaf = std::filesystem::path(folder).lexically_normal().filename().string();
  if (leaf.empty()) leaf = std::filesystem::path(folder).lexically_normal().parent_path().filename().string();
  if (leaf.empty()) leaf = folder;
  host::WorksheetPtr sheet = AddUniqueSheet(*book, Msg(7505, "Files In ") + leaf);
  if (!sheet) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const auto& entries = lister.Entries();
  const auto rows = static_cast<std::int32_t>(entries.size());
  // One header row plus one row per entry, six columns, all written by the single SetValues call
  // below.
  Block table(rows + 1, 6);
  const char* headers[] = {"Path", "Folder", "Name", "Extension", "Size", "Modified"};
  // The header captions take message numbers 7506 to 7511, one per column.
  for (int c = 0; c < 6; ++c) table(1, c + 1) = Variant(Msg(7506 + c, headers[c]));
  for (std::int32_t i = 0; i < rows; ++i) {
    const FolderLister::Entry& e = entries[static_cast<std::size_t>(i)];
    table(i + 2, 1) = Variant(e.path);
    table(i + 2, 2) = Variant(std::filesystem::path(e.path).parent_path().string());
    table(i + 2, 3) = Variant(e.name);
    table(i + 2, 4) = Variant(e.extension);
    table(i + 2, 5) = Variant(e.size);
    // A modified time that is not positive leaves the cell empty rather than writing a zero date.
    table(i + 2, 6) = e.modified > 0 ? Variant::Date(e.modified) : Variant();
  }
  QuoteTexts(table);
  sheet->SetValues(host::Area{1, 1, rows + 1, 6}, table);
  // With no entries only the header row exists, so no style area is set.
  if (rows > 0) {
    sheet->SetStyle(host::Area{2, 5, rows + 1, 5}, host::StyleProperty::NumberFormat, Variant("#,##0"));
    sheet->SetStyle(host::Area{2, 6, rows + 1, 6}, host::StyleProperty::NumberFormat, Variant("yyyy-mm-dd hh:mm"));
  }
  std::string description = "Tallyframe" + Msg(7512, " File Folder Listing") + "\n" + Msg(7513, "Folder ") + folder +
                            (lister.Subfolders ? Msg(7514, " and its subfolders") : std::string()) + "\n";
  if (!lister.Pattern.empty()) description += Msg(7515, "Files Like ") + lister.Pattern + "\n";
  description += Msg(7516, "# Files: ") + std::to_string(rows);
  // Each partial-result condition adds its own line, so the description shows when the listing
  // skipped folders or stopped early.
  if (lister.Unreadable() > 0) description.append("\n").append(Msg(7517, "Some folders could not be read"));
  if (lister.Truncated()) description.append("\n").append(Msg(7518, "Only the first 1,048,575 files are listed"));
  if (lister.Cancelled()) description.append("\n").append(Msg(7519, "Cancelled before all files were listed"));
  clsWorksheetSchema result;
  if (result.Init(book->Name(), sheet->Name(), false, true)) result.FormatSheet(1, 1, true, description);
  sheet->Activate();
  SetCurrentOutputSheet(book->Name(), sheet->Name());
  // The status line is closed before the message, so it is not left showing behind the cancel
  // notice.
  CurrentUi().StatusClose();
  if (lister.Cancelled()) ShowMessage(Msg(7520, "Cancelled: the sheet lists the files found before the cancel."));
  return true;
}

}  // namespace tf
