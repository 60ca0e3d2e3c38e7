/*
 * The Global Find/Replace dialog. The constructor builds the controls, and Initialize refuses to
 * open without an active workbook. cmdDone_Click runs Produce, which copies the control states
 * into a clsGlobalFind, adds the index entries for the indexed scope and runs the search. It then
 * writes every hit as a row of a new result sheet in the workbook that was active when the search
 * began. Only when Produce returns true is the macro step recorded and the form unloaded; on false
 * or on an exception the dialog stays open with its settings.
 */
#include "transform/frmFindInWorkbooks.h"

#include <exception>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/TextOrder.h"
#include "resources/Messages.h"
#include "table/CellInput.h"
#include "table/OutputSheet.h"
#include "table/TableHost.h"
#include "table/UniqueSheet.h"
#include "table/clsWorksheetSchema.h"
#include "transform/clsGlobalFind.h"
#include "workbooks/index/WorkbookIndexFile.h"

namespace tf {

namespace {

// Closes the status display however the enclosing scope ends, including an early return or an
// exception from the search.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// One text serves as both the result sheet's name and the prefix that marks sheets to skip, so any
// sheet whose name begins with it is never searched.
std::string ResultSheetName() { return Msg(7726, "Find Results"); }

// The Status column text: Refused and Skipped hits append the hit's reason to a fixed prefix, and
// any outcome not listed here reads as found.
std::string OutcomeText(const clsGlobalFind::Hit& hit) {
  switch (hit.outcome) {
    case clsGlobalFind::Outcome::Replaced: return Msg(7727, "Replaced");
    case clsGlobalFind::Outcome::Refused: return Msg(7728, "Not replaced: ") + hit.why;
    case clsGlobalFind::Outcome::Skipped: return Msg(9061, "Not searched: ") + hit.why;
    default: return Msg(7729, "Found");
  }
}

}  // namespace

// Each option group's buttons share a frame, and index 0 of each is set, so by default values are
// searched in the active workbook only.
frmFindInWorkbooks::frmFindInWorkbooks() : Form("frmFindInWorkbooks", "Global Find/Replace") {
  AddControl(ControlKind::Label, "lblFind").SetCaption("Find What");
  AddControl(ControlKind::TextBox, "txtFind");
  AddControl(ControlKind::Label, "lblReplace").SetCaption("Replace With");
  AddControl(ControlKind::TextBox, "txtReplace");
  AddControl(ControlKind::CheckBox, "chkReplace").SetCaption("Replace");
  AddControl(ControlKind::CheckBox, "chkMatchCase").SetCaption("Match Case");
  AddControl(ControlKind::CheckBox, "chkWholeCell").SetCaption("Match Entire Cell Contents");
  const char* lookIn[] = {"Values", "Formulas"};
  for (int i = 0; i < 2; ++i) {
    Control& option = AddControl(ControlKind::OptionButton, "optLookIn", i);
    option.SetGroup("fraLookIn");
    option.SetCaption(lookIn[i]);
  }
  Get("optLookIn", 0).SetValue(Variant(true));
  const char* scope[] = {"Active Workbook", "All Open Workbooks", "Indexed Workbooks"};
  for (int i = 0; i < 3; ++i) {
    Control& option = AddControl(ControlKind::OptionButton, "optScope", i);
    option.SetGroup("fraScope");
    option.SetCaption(scope[i]);
  }
  Get("optScope", 0).SetValue(Variant(true));
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

// Checks only that a workbook is active when the dialog opens; Produce checks again when the
// search is run.
bool frmFindInWorkbooks::Initialize() {
  host::Application* app = gState().application;
  if (!app || !app->ActiveWorkbook()) {
    ShowMessage(Msg(7721, "There is no open workbook to search."));
    return false;
  }
  return true;
}

void frmFindInWorkbooks::cmdDone_Click() {
  try {
    Log({"Begin: ", Name(), ".cmdDone_Click"});
    const bool done = Produce();
    Log({"End: ", Name(), ".cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep();
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: ", Name(), ".cmdDone_Click ", e.what()});
    ShowMessage(Msg(7730, "The search could not be made: ") + e.what());
  }
}

bool frmFindInWorkbooks::Produce() {
  host::Application* app = gState().application;
  host::WorkbookPtr active = app ? app->ActiveWorkbook() : nullptr;
  if (!active) {
    ShowMessage(Msg(7721, "There is no open workbook to search."));
    return false;
  }
  clsGlobalFind find;
  find.What = Get("txtFind").Text();
  find.Replacement = Get("txtReplace").Text();
  find.Replace = Get("chkReplace").Checked();
  find.MatchCase = Get("chkMatchCase").Checked();
  find.WholeCell = Get("chkWholeCell").Checked();
  // Only the non-default button of each group is read: with optLookIn(1) unchecked values are
  // searched, and with neither optScope(1) nor (2) checked only the active workbook.
  find.InFormulas = Get("optLookIn", 1).Checked();
  find.AllWorkbooks = Get("optScope", 1).Checked();
  find.InIndexedWorkbooks = Get("optScope", 2).Checked();
  if (find.What.empty()) {
    ShowMessage(Msg(7720, "Enter the text to find."));
    return false;
  }
  // The path is needed even outside the indexed scope, because books saved by a replace are
  // restamped in the same index below.
  const std::string indexPath = WorkbookIndexFile::PathIn(gState().sDataFolder);
  if (find.InIndexedWorkbooks) {
    WorkbookIndexFile index;
    // An empty data folder skips the read altogether. The original book is reactivated whether or
    // not the read succeeded, before any message appears.
    const bool read = !gState().sDataFolder.empty() && index.Read(*app, indexPath);
    active->Activate();
    if (!read) {
      ShowMessage(gState().sDataFolder.empty() ? Msg(7763, "The data folder is not known, so the index has nowhere to go.") : index.Error());
      return false;
    }
    find.Indexed = index.Entries();
  }
  // The lists of earlier searches hold the texts found: they are not searched again.
  find.SkipSheetsStartingWith = ResultSheetName();
  // Workbook and sheet positions are 1-based. Every open book is scanned, whatever the scope, and
  // each sheet whose name starts with the result name (case ignored) is listed as "Book!Sheet",
  // for example "Sales.xlsx!find results 2".
  for (std::int32_t b = 1; b <= app->WorkbookCount(); ++b) {
    const host::WorkbookPtr book = app->WorkbookAt(b);
    for (std::int32_t i = 1; i <= book->WorksheetCount(); ++i) {
      const std::string name = book->WorksheetAt(i)->Name();
      if (name.size() >= ResultSheetName().size() && EqualsNoCase(name.substr(0, ResultSheetName().size()), ResultSheetName())) {
        find.Skip.push_back(book->Name() + "!" + name);
      }
    }
  }
  // From here on, every return also closes the status display.
  StatusGuard status;
  const bool ran = find.Run(*app);
  // Books opened and closed on the way leave another one active.
  if (active->Exists()) active->Activate();
  if (!ran) {
    ShowMessage(find.Error());
    return false;
  }
  // A failed restamp does not fail the command: its error is appended to the final summary.
  std::string indexProblem;
  if (!find.SavedBooks().empty()) {
    // The saved books are no longer the size and age indexed: the index learns their new ones.
    WorkbookIndexFile index;
    if (!index.Restamp(*app, indexPath, find.SavedBooks())) indexProblem = index.Error();
    if (active->Exists()) active->Activate();
  }
  CurrentUi().StatusClose();
  // Hits include one Skipped row per book not searched, so found excludes them. For example, 12
  // rows with 2 skipped gives 10 found. A search that only skipped books still produces a result
  // sheet.
  const auto rows = static_cast<std::int32_t>(find.Hits().size());
  const std::int64_t skipped = find.Count(clsGlobalFind::Outcome::Skipped);
  const auto found = static_cast<std::int32_t>(rows - skipped);
  if (rows == 0) {
    ShowMessage(Msg(7731, "The text was not found: ") + find.What);
    return false;
  }
  host::WorksheetPtr list = AddUniqueSheet(*active, ResultSheetName());
  if (!list) {
    ShowMessage(Msg(7732, "The result sheet could not be added to ") + active->Name() + ".");
    return false;
  }
  // Row 1 holds the headings and hit i goes to row i+2, so 5 hits make a 6 by 6 block written in
  // one call.
  Block table(rows + 1, 6);
  const char* heads[] = {"Workbook", "Sheet", "Cell", "Before", "After", "Status"};
  const int headIds[] = {7733, 7734, 7735, 7736, 7737, 7738};
  for (int c = 0; c < 6; ++c) table(1, c + 1) = Variant(Msg(headIds[c], heads[c]));
  for (std::int32_t i = 0; i < rows; ++i) {
    const clsGlobalFind::Hit& hit = find.Hits()[static_cast<std::size_t>(i)];
    table(i + 2, 1) = Variant(hit.book);
    table(i + 2, 2) = Variant(hit.sheet);
    table(i + 2, 3) = Variant(hit.address);
    table(i + 2, 4) = Variant(hit.before);
    table(i + 2, 5) = Variant(hit.after);
    table(i + 2, 6) = Variant(OutcomeText(hit));
  }
  QuoteTexts(table);
  list->SetValues(host::Area{1, 1, table.Rows(), 6}, table);
  const std::int64_t replaced = find.Count(clsGlobalFind::Outcome::Replaced);
  const std::int64_t refused = find.Count(clsGlobalFind::Outcome::Refused);
  std::string description = "Tallyframe";
  description.append(Msg(7739, " Global Find/Replace"));
  description.append("\n").append(Msg(7740, "Find: ")).append(find.What);
  if (find.Replace) description.append("\n").append(Msg(7741, "Replace With: ")).append(find.Replacement);
  description.append("\n").append(Msg(7742, "# Found: ")).append(std::to_string(found));
  if (find.Replace) {
    description.append("\n").append(Msg(7743, "# Replaced: ")).append(std::to_string(replaced));
    description.append("\n").append(Msg(7744, "# Not Replaced: ")).append(std::to_string(refused));
  }
  // The saved and not-searched counts go into the sheet's description only for the indexed scope,
  // while the summary message reports them whenever they are nonzero.
  if (find.InIndexedWorkbooks) {
    description.append("\n").append(Msg(9062, "# Workbooks Saved: ")).append(std::to_string(find.SavedBooks().size()));
    description.append("\n").append(Msg(9063, "# Workbooks Not Searched: ")).append(std::to_string(skipped));
  }
  if (find.Cancelled()) description.append("\n").append(Msg(7745, "Cancelled before every sheet was searched"));
  clsWorksheetSchema result;
  // The description is attached by FormatSheet only if the schema can be built on the new sheet;
  // the list is written either way.
  if (result.Init(active->Name(), list->Name(), false, true)) result.FormatSheet(1, 1, true, description);
  list->Activate();
  SetCurrentOutputSheet(active->Name(), list->Name());
  // Built by appending: GCC 12 misreads a literal added to a string here (-Wrestrict).
  std::string summary = std::to_string(found);
  summary.append(Msg(7746, " cells found"));
  if (find.Replace) {
    summary.append("; ").append(std::to_string(replaced)).append(Msg(7747, " replaced"));
    if (refused > 0) summary.append("; ").append(std::to_string(refused)).append(Msg(7748, " not replaced (see the list)"));
  }
  if (!find.SavedBooks().empty()) {
    summary.append("; ").append(std::to_string(find.SavedBooks().size())).append(Msg(9064, " workbooks saved"));
  }
  if (skipped > 0) summary.append("; ").append(std::to_string(skipped)).append(Msg(9065, " workbooks not searched (see the list)"));
  summary.append(".");
  if (!indexProblem.empty()) summary.append(" ").append(indexProblem);
  if (find.Cancelled()) summary.append(" ").append(Msg(7749, "Cancelled: the sheets searched before the cancel are listed."));
  ShowMessage(summary);
  return true;
}

}  // namespace tf
