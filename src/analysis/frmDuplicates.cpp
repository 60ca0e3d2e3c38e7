/*
 * Builds the duplicates dialog and, on Done, checks the chosen key columns and options, runs
 * clsDuplicates onto an output sheet opened by ResultTarget, and writes a description of the run
 * there. Initialize creates the schema and fills the six key lists. Produce reads the schema again
 * before reading the keys against it. For a table in place, the server first sends the rows whose
 * keys repeat, and the output's rows are then renumbered against those table rows. needed_ is
 * refilled on each run, and cmdDone_Click passes it to RecordMacroStep only after a run that
 * succeeded.
 */
#include "analysis/frmDuplicates.h"

#include <algorithm>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "analysis/InPlaceSource.h"
#include "analysis/ResultTarget.h"
#include "analysis/clsDuplicates.h"
#include "analysis/frmSelectGroupColumns.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The count of key lists, cmbPSortCol through cmb6SortCol; adding, filling and reading the lists
// all take this same count, so the three calls agree on the levels.
constexpr int kKeyLevels = 6;

// Closes the status line when Produce leaves by any path once the guard exists, whether it returns
// early or throws.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// Gives the option caption for an action index; 4 and any other value give Extract Non Duplicates.
// The & in the first caption marks its accelerator key.
std::string ActionCaption(int action) {
  switch (action) {
    case 0: return Msg(1650, "&Tag Duplicates");
    case 1: return Msg(1651, "Extract Duplicates");
    case 2: return Msg(1652, "Remove Duplicates - Keep first");
    case 3: return Msg(1653, "Remove Duplicates - Keep last");
    default: return Msg(1654, "Extract Non Duplicates");
  }
}

}  // namespace

frmDuplicates::frmDuplicates() : Form("frmDuplicates", "Duplicate Item Analysis") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns To Analyze");
  frmSelectGroupColumns::AddGroupControls(*this, kKeyLevels);
  // Every option shares the group fraOptions, and each control's index is the action number that
  // Action() reads back.
  for (int i = 0; i < kActions; ++i) {
    Control& option = AddControl(ControlKind::OptionButton, "Option1", i);
    option.SetGroup("fraOptions");
    option.SetCaption(ActionCaption(i));
  }
  // Tag Duplicates is checked when the dialog opens.
  Get("Option1", 0).SetValue(Variant(true));
  AddControl(ControlKind::CheckBox, "chkSSD").SetCaption("Same, Same, Different Test");
  AddControl(ControlKind::CheckBox, "chkSortOrder").SetCaption("Keep Original Sort Order");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmDuplicates::~frmDuplicates() = default;

bool frmDuplicates::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    frmSelectGroupColumns::FillGroupControls(*this, *schema_, std::string(), kKeyLevels);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// Returns the index of the first checked option; with none checked it returns 0, Tag Duplicates.
int frmDuplicates::Action() const {
  for (int i = 0; i < kActions; ++i) {
    if (Get("Option1", i).Checked()) return i;
  }
  return 0;
}

void frmDuplicates::cmdDone_Click() {
  try {
    Log("Begin: frmDuplicates.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmDuplicates.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // Only a finished run is recorded and closes the dialog. A refused run has already shown its
      // message and leaves the dialog open for another try.
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // The status line shown for a table in place comes before the StatusGuard exists, so a throw
    // from the load would otherwise leave it open.
    CurrentUi().StatusClose();
    Log({"*** Error: frmDuplicates.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1655, "The duplicates could not be analyzed: ") + e.what());
  }
}

bool frmDuplicates::Produce() {
  // The sheet may have changed or closed while the dialog was open, so the same workbook and sheet
  // are read again first.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  clsSortColumns keys;
  // With noneEndsList, the first "None" ends the key list and the later levels are not read.
  if (std::optional<std::string> problem =
          frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, keys, kKeyLevels, true)) {
    // When no key was read and the first list shows "None" or has no choice, the problem is that
    // nothing was chosen, so a clearer message replaces the one returned.
    if (keys.nKeys() == 0 && Get(frmSelectGroupColumns::ComboName(1)).ListIndex() <= 0) {
      problem = Msg(1645, "You must select at least one column to analyze.");
    }
    ShowMessage(*problem);
    return false;
  }
  const int action = Action();
  const bool ssd = Get("chkSSD").Checked();
  if (ssd && action != clsDuplicates::ExtractDuplicates) {
    ShowMessage(Msg(1983, "You must select the Extract Duplicates option in order to use the Same, Same, Different test"));
    return false;
  }
  if (ssd && keys.nKeys() != 3) {
    ShowMessage(Msg(1982, "You must select 3 columns in order to use the Same, Same, Different test"));
    return false;
  }
  // A table in place: the server sends the rows whose keys come more than once, and the
  // command finds the duplicates among them as it finds them on a sheet.
  InPlaceSource* source = CurrentInPlaceSource();
  std::vector<std::int64_t> tableRows;
  if (source) {
    // Tagging, removing and extracting the rows that are not duplicated each give back (nearly)
    // every row of the table, which no worksheet holds.
    if (action != clsDuplicates::ExtractDuplicates) {
      ShowMessage(Msg(8122, "On a database table in place, Duplicates extracts the duplicated rows (with or without "
                            "the Same, Same, Different test): Tag Duplicates, Remove Duplicates and Extract Non "
                            "Duplicates give back every row of the table, which a worksheet cannot hold."));
      return false;
    }
    // Same, Same, Different looks within the rows equal in the first two columns: those are the
    // rows the server sends.
    std::vector<std::int32_t> keyColumns;
    // With the test on, only the first two keys go to the server; for example, keys on columns 3,
    // 5 and 8 send 3 and 5. Without the test, every key is sent.
    for (int i = 1; i <= (ssd ? 2 : keys.nKeys()); ++i) keyColumns.push_back(keys.ColumnNo(i));
    CurrentUi().StatusShow(Msg(1989, "Identifying Duplicate Items"));
    // The schema is read again after the load, so that the run below works on the sheet as the
    // load left it.
    if (!source->LoadDuplicateRows(*schema_->Worksheet(), keyColumns, tableRows) ||
        !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
      // The StatusGuard is not made yet, so the status line is closed by hand on this path.
      CurrentUi().StatusClose();
      ShowMessage(Msg(1655, "The duplicates could not be analyzed: ") + source->LastError());
      return false;
    }
  }
  const bool append = Get("chkAppendOutputToSheet").Checked();
  const std::string sourceName = schema_->SheetName();
  // A recorded step needs the key columns.
  needed_.clear();
  // needed_ was cleared just before, so no column from an earlier run stays in the recorded step.
  AddRequiredColumns(needed_, keys, *schema_);
  const std::string keyList = keys.FieldList(",", *schema_);

  StatusGuard status;
  // "Deduped " ends in a blank of its own; the sheet name takes one blank before the source.
  const std::string prefix = action <= clsDuplicates::ExtractDuplicates ? Msg(1984, "Duplicates From")
                                                                         : TrimRight(Msg(2857, "Deduped "));
  ResultTarget target;
  if (!target.Open(*schema_, prefix, append)) {
    // A target the user cancelled returns quietly; only a real failure gets a message.
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsDuplicates engine;
  engine.Source = schema_.get();
  engine.Keys = keys;
  engine.Action = action;
  engine.SameSameDifferent = ssd;
  engine.KeepOriginalOrder = Get("chkSortOrder").Checked();
  engine.OutputSheet = target.WorkSheet();
  if (!engine.Run()) {
    // When the engine fails, its output is discarded before the error is shown.
    target.Discard();
    ShowMessage(Msg(1655, "The duplicates could not be analyzed: ") + engine.Error());
    return false;
  }
  // For a table in place, the output's row numbers are mapped through tableRows, the table rows
  // that the server sent.
  if (source) RenumberOriginalRows(*target.WorkSheet(), engine.ResultRows(), tableRows);
  target.Finish();
  std::string caption = ActionCaption(action);
  caption.erase(std::remove(caption.begin(), caption.end(), '&'), caption.end());  // the accelerator mark
  const std::string from = source ? source->SourceLine() : Msg(1789, "From ") + schema_->WorkbookName() + "!" + sourceName;
  // The description lists the command, the source, the key fields, the chosen option (or the test)
  // and the row count, one per line.
  std::string description = "Tallyframe" + Msg(1644, " Duplicates") + "\n" + from + "\n" + Msg(1985, "Duplicate Fields ") +
                            keyList + "\n" +
                            (ssd ? Msg(1986, "Option Same, Same, Different") : Msg(1987, "Option ") + caption) + "\n" +
                            Msg(1796, "# Rows: ") + std::to_string(engine.ResultRows());
  if (engine.Cancelled()) {
    description += "\n";
    description += Msg(1656, "Cancelled: rows were tagged but none removed");
  }
  // The second argument is true for tagging and for a cancelled run, since both leave a copy with
  // rows tagged.
  target.Describe(description, action == clsDuplicates::TagDuplicates || engine.Cancelled());
  // Closed before the message boxes below are shown; the guard closes it once more when Produce
  // returns.
  CurrentUi().StatusClose();
  if (engine.Cancelled()) {
    ShowMessage(Msg(1657, "Cancelled: the copy holds the rows tagged before the cancel; no row was removed."));
  } else if (engine.DuplicateCount() == 0) {
    ShowMessage(Msg(1988, "Warning: No duplicate items found"));
  }
  return true;
}

}  // namespace tf
