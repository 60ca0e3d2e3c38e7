/*
 * Builds the workbook index. Produce gathers the workbook files under the folders typed in, keeps
 * the old index's rows for other folders, and opens each file through the host to add one row per
 * sheet, or one "Not read" row when the file fails. It then sorts all rows by path and writes them
 * into a new workbook saved as tallyIndex.xlsx in the data folder. The status bar stays open
 * during the run: the user can cancel between files, and StatusGuard closes it on every way out.
 * cmdDone_Click runs Produce, reports its exceptions, and closes the dialog and records the macro
 * step only when Produce succeeds.
 */
#include "import/frmWorkbookIndex.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Convert.h"
#include "base/Path.h"
#include "base/Text.h"
#include "base/TextCase.h"
#include "import/FolderLister.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status display when Produce returns or throws, including the early returns after the
// status has been used.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// The index's column order; the Row indexes, the header texts and the date format on column 8 all
// follow it.
constexpr int kColumns = 9;  // Path, Workbook, Sheet, Rows, Columns, Headers, Size, Modified, Status

// "~" or a leading "~/" becomes the HOME folder: with HOME=/home/u, "~/books" becomes
// "/home/u/books". Without HOME, or with HOME empty, the text is left unchanged.
std::string ExpandHome(const std::string& folder) {
  if (folder == "~" || folder.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + folder.substr(1);
  }
  return folder;
}

bool Indexable(const FolderLister::Entry& e) {
  const std::string ext = ToLower(e.extension);
  // Lock files of LibreOffice and of the spreadsheet program are no workbooks.
  if (e.name.rfind(".~lock.", 0) == 0 || e.name.rfind("~$", 0) == 0) return false;
  // The extension is compared lowercased and without its dot, so "Book.XLSX" counts.
  return ext == "xlsx" || ext == "xlsm" || ext == "csv";
}

// Whether a file lies in one of the folders (itself or below).
bool Under(const std::string& path, const std::vector<std::string>& folders) {
  for (const std::string& f : folders) {
    std::string prefix = f;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (path.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Fills only the file's own columns (path, name, size, modified). The sheet, size, header and
// status cells are left empty for the caller to set.
std::vector<Variant> Row(const FolderLister::Entry& e) {
  std::vector<Variant> row(kColumns);
  row[0] = Variant(e.path);
  row[1] = Variant(e.name);
  row[6] = Variant(e.size);
  row[7] = Variant::Date(e.modified);
  return row;
}

}  // namespace

frmWorkbookIndex::frmWorkbookIndex() : Form("frmWorkbookIndex", "Index Workbooks") {
  AddControl(ControlKind::Label, "lblFolder").SetCaption("Folders");
  AddControl(ControlKind::TextBox, "txtFolder");
  AddControl(ControlKind::CheckBox, "chkSubfolders").SetCaption("Include Subfolders");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

// Proposes the active workbook's folder. A host error, for example with no workbook open, just
// leaves the box empty.
bool frmWorkbookIndex::Initialize() {
  try {
    if (host::WorkbookPtr book = HostApp().ActiveWorkbook()) Get("txtFolder").SetText(book->Path());
  } catch (const host::HostError&) {
  }
  return true;
}

void frmWorkbookIndex::cmdDone_Click() {
  try {
    Log({"Begin: ", Name(), ".cmdDone_Click"});
    // Produce tells the user why it returns false, so only success records the step and closes the
    // dialog.
    const bool done = Produce();
    Log({"End: ", Name(), ".cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep();
      Unload();
    }
  } catch (const std::exception& e) {
    // An exception leaves the dialog open with its input kept, after closing the status display
    // and logging the error.
    CurrentUi().StatusClose();
    Log({"*** Error: ", Name(), ".cmdDone_Click ", e.what()});
    ShowMessage(Msg(7760, "The workbooks could not be indexed: ") + e.what());
  }
}

bool frmWorkbookIndex::Produce() {
  std::vector<std::string> folders;
  // Every folder must exist. One bad entry stops the run before anything is read, and empty parts
  // such as a trailing ";" are skipped.
  for (const std::string& part : Split(Get("txtFolder").Text(), ";")) {
    const std::string f = ExpandHome(Trim(part));
    if (f.empty()) continue;
    std::error_code ec;
    if (!std::filesystem::is_directory(f, ec)) {
      ShowMessage(Msg(7761, "The folder does not exist: ") + f);
      return false;
    }
    // The folder is normalised so that Under can compare it by prefix with the paths stored in the
    // index.
    folders.push_back(std::filesystem::weakly_canonical(f, ec).string());
  }
  if (folders.empty()) {
    ShowMessage(Msg(7762, "Enter the folders whose workbooks are indexed."));
    return false;
  }
  const std::string dataFolder = gState().sDataFolder;
  if (dataFolder.empty()) {
    ShowMessage(Msg(7763, "The data folder is not known, so the index has nowhere to go."));
    return false;
  }
  const std::string indexPath = PathJoin(dataFolder, "tallyIndex.xlsx");
  host::Application& app = HostApp();
  Ui& ui = CurrentUi();
  StatusGuard status;

  std::vector<FolderLister::Entry> files;
  for (const std::string& folder : folders) {
    FolderLister lister;
    lister.Folder = folder;
    lister.Subfolders = Get("chkSubfolders").Checked();
    if (!lister.Run()) {
      ShowMessage(lister.Error());
      return false;
    }
    for (const FolderLister::Entry& e : lister.Entries()) {
      // The index file itself is skipped, since it is an .xlsx and may lie under a chosen folder.
      if (Indexable(e) && e.path != indexPath) files.push_back(e);
    }
  }

  // The rows of the old index for other folders are kept.
  std::vector<std::vector<Variant>> rows;
  std::error_code ec;
  if (std::filesystem::exists(indexPath, ec)) {
    host::WorkbookPtr old = app.OpenWorkbook(indexPath);
    host::WorksheetPtr sheet = old->WorksheetAt(1);
    const host::Area used = sheet->UsedArea();
    // The old sheet is read only when it is at least kColumns wide. Its header row is skipped, so
    // values(1, ...) is the first data row.
    const Block values = used.col2 >= kColumns ? sheet->GetValues(host::Area{2, 1, used.row2, kColumns}) : Block();
    for (std::int32_t r = 1; r <= values.Rows(); ++r) {
      const std::string path = DisplayText(values(r, 1));
      // Rows for the chosen folders are dropped here and rebuilt from disk, so a file deleted
      // since the last run leaves the index.
      if (path.empty() || Under(path, folders)) continue;
      std::vector<Variant> row(kColumns);
      for (int c = 0; c < kColumns; ++c) row[static_cast<std::size_t>(c)] = values(r, c + 1);
      rows.push_back(std::move(row));
    }
    old->Close(false);
  }

  std::int32_t indexed = 0, failed = 0;
  bool cancelled = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Cancelling is checked between files, so the file being read is finished and everything read
    // so far is written.
    if (ui.StatusCancelRequested()) {
      cancelled = true;
      break;
    }
    const FolderLister::Entry& e = files[i];
    // The percentage counts the files already done: the fourth of ten files (i = 3) shows 30.
    ui.StatusShow(Msg(7764, "Indexing "), e.name, static_cast<int>(100 * i / files.size()));
    host::WorkbookPtr book;
    bool openedHere = false;
    try {
      // A workbook open already is read as it is open, and stays open.
      book = app.FindWorkbook(e.name);
      const bool openAlready = book && book->FullName() == e.path;
      if (!openAlready) {
        book = app.OpenWorkbook(e.path);
        openedHere = true;
      }
      for (std::int32_t s = 1; s <= book->WorksheetCount(); ++s) {
        host::WorksheetPtr sheet = book->WorksheetAt(s);
        std::vector<Variant> row = Row(e);
        row[2] = Variant(sheet->Name());
        const host::Area used = sheet->UsedArea();
        // The host reports a used area of A1 even on a blank sheet, so a 1x1 area with an empty A1
        // counts as 0 rows and 0 columns.
        const bool empty = used.row2 == 1 && used.col2 == 1 && sheet->GetText(1, 1).empty();
        row[3] = Variant(empty ? 0.0 : static_cast<double>(used.row2));
        row[4] = Variant(empty ? 0.0 : static_cast<double>(used.col2));
        std::string headers;
        if (!empty) {
          // Headers are read from at most the first 256 columns; blank header cells are left out
          // of the ", " list.
          const std::int32_t last = std::min<std::int32_t>(used.col2, 256);
          for (std::int32_t c = 1; c <= last; ++c) {
            const std::string h = sheet->GetText(1, c);
            if (h.empty()) continue;
            if (!headers.empty()) headers += ", ";
            headers += h;
          }
        }
        row[5] = Variant(headers);
        row[8] = Variant(Msg(7765, "Indexed"));
        rows.push_back(std::move(row));
      }
      // Only books this loop opened are closed; a book the user had open stays open.
      if (openedHere) book->Close(false);
      ++indexed;
    } catch (const std::exception& ex) {
      if (openedHere && book) {
        try {
          // An error while closing is ignored, so the row keeps the first error's text.
          book->Close(false);
        } catch (const std::exception&) {
        }
      }
      std::vector<Variant> row = Row(e);
      row[8] = Variant(Msg(7766, "Not read: ") + ex.what());
      rows.push_back(std::move(row));
      ++failed;
    }
  }
  // By path; a workbook's sheets stay in their order.
  std::stable_sort(rows.begin(), rows.end(), [](const std::vector<Variant>& a, const std::vector<Variant>& b) {
    return DisplayText(a[0]) < DisplayText(b[0]);
  });

  host::WorkbookPtr index = app.AddWorkbook();
  try {
    host::WorksheetPtr sheet = index->ActiveSheet();
    sheet->SetName(Msg(7767, "Workbook Index"));
    Block table(static_cast<std::int32_t>(rows.size()) + 1, kColumns);
    const char* heads[kColumns] = {"Path", "Workbook", "Sheet", "Rows", "Columns", "Headers", "Size", "Modified", "Status"};
    // Header texts come from messages 7768 to 7776, one per column in kColumns order.
    for (int c = 0; c < kColumns; ++c) table(1, c + 1) = Variant(Msg(7768 + c, heads[c]));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < kColumns; ++c) table(static_cast<std::int32_t>(r) + 2, c + 1) = rows[r][static_cast<std::size_t>(c)];
    }
    QuoteTexts(table);
    sheet->SetValues(host::Area{1, 1, table.Rows(), kColumns}, table);
    // Only column 8 (Modified) gets the date format, from row 2 to the last row.
    sheet->SetStyle(host::Area{2, 8, table.Rows(), 8}, host::StyleProperty::NumberFormat, Variant("yyyy-mm-dd hh:mm"));
    std::string description = "Tallyframe";
    description.append(Msg(7777, " Index Workbooks"));
    for (const std::string& f : folders) description.append("\n").append(f);
    description.append("\n").append(Msg(7778, "# Workbooks Indexed: ")).append(std::to_string(indexed));
    if (failed > 0) description.append("\n").append(Msg(7779, "# Not Read: ")).append(std::to_string(failed));
    if (cancelled) description.append("\n").append(Msg(7780, "Cancelled before every workbook was indexed"));
    clsWorksheetSchema result;
    if (result.Init(index->Name(), sheet->Name(), false, true)) result.FormatSheet(1, 1, true, description);
    // The data folder may not exist yet, so it is created before SaveAs.
    std::filesystem::create_directories(dataFolder, ec);
    index->SaveAs(indexPath);
  } catch (...) {
    // On any failure the unsaved new workbook is closed before the error goes on to cmdDone_Click.
    index->Close(false);
    throw;
  }
  index->Close(false);
  // The status display is closed before the final message; the guard's later close is a repeat.
  ui.StatusClose();
  std::string text = std::to_string(indexed);
  text.append(Msg(7781, " workbooks indexed into ")).append(indexPath).append(".");
  if (failed > 0) text.append(" ").append(std::to_string(failed)).append(Msg(7782, " could not be read (listed in the index)."));
  if (cancelled) text.append(" ").append(Msg(7783, "Cancelled: the workbooks indexed before the cancel are kept."));
  ShowMessage(text);
  return true;
}

}  // namespace tf
