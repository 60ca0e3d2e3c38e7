/*
 * Runs the Aged Profile dialog. Initialize fills the date and total lists, the interval boxes and
 * the group controls from the active sheet. cmdDone_Click calls Produce, which re-reads the sheet,
 * checks every choice, opens a ResultTarget and hands the settings to clsAging, then adds the
 * charts and a cell comment describing the run. The group chooser is a second form held only
 * through a weak pointer, so it is reused while loaded and unloaded with this form. needed_ is
 * filled by Produce and read for the recorded step only after Produce returns true.
 */
#include "analysis/frmAging.h"

#include <cmath>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "analysis/InPlaceSource.h"
#include "analysis/ResultTarget.h"
#include "analysis/clsAging.h"
#include "analysis/frmSelectGroupColumns.h"
#include "base/Convert.h"
#include "base/DateSerial.h"
#include "base/Format.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status line whenever the scope holding it is left, by any return or by an exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// Four limits by default; ReadIntervals stops at the first empty box.
const char* const kDefaultIntervals[clsAging::kMaxIntervals] = {"30", "60", "90", "120", "", ""};

}  // namespace

frmAging::frmAging() : Form("frmAging", "Aged Profile") {
  AddControl(ControlKind::Label, "lblDates").SetCaption("Date Column");
  AddControl(ControlKind::ListBox, "lstDates");
  AddControl(ControlKind::Label, "lblTotals").SetCaption("Total Column");
  AddControl(ControlKind::ListBox, "lstTotals");
  AddControl(ControlKind::Label, "lblAgeDate").SetCaption("Age As Of");
  AddControl(ControlKind::DTPicker, "dtAgeDate");
  AddControl(ControlKind::Label, "lblIntervals").SetCaption("Intervals (Days)");
  // The interval boxes share one name and are told apart by index, 0..kMaxIntervals-1.
  for (int i = 0; i < clsAging::kMaxIntervals; ++i) AddControl(ControlKind::TextBox, "txtIntervals", i);
  AddControl(ControlKind::CheckBox, "chkGroup").SetCaption("Group By");
  frmSelectGroupColumns::AddGroupControls(*this);
  AddControl(ControlKind::CommandButton, "cmdSelectGroupColumns").SetCaption("Group Columns...");
  AddControl(ControlKind::CheckBox, "chkChart").SetCaption("Chart Each Group");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdSelectGroupColumns_Click", [this] { cmdSelectGroupColumns_Click(); });
}

frmAging::~frmAging() = default;

bool frmAging::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& dates = Get("lstDates");
    Control& totals = Get("lstTotals");
    dates.Clear();
    totals.Clear();
    // "None" is item 0, so Produce reads a total column only for a ListIndex above 0.
    totals.AddItem(Msg(1771, "None"));
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      if (schema_->iColTypes(c) == kColDate) {
        dates.AddItem(schema_->ColumnName(c));
        dates.SetItemData(dates.ListCount() - 1, c);
      } else if (schema_->iColTypes(c) == kColNumber) {
        totals.AddItem(schema_->ColumnName(c));
        totals.SetItemData(totals.ListCount() - 1, c);
      }
    }
    if (dates.ListCount() == 0) {
      ShowMessage(Msg(1680, "The current worksheet does not contain any date columns or") + "\n" +
                  Msg(1681, "is not in Excel list (database) format."));
      return false;
    }
    // A single date column is selected for the user; with several, Produce refuses until one is
    // picked.
    if (dates.ListCount() == 1) dates.SetListIndex(0);
    totals.SetListIndex(0);
    Get("dtAgeDate").SetValue(Variant::Date(TodaySerial()));
    for (int i = 0; i < clsAging::kMaxIntervals; ++i) Get("txtIntervals", i).SetText(kDefaultIntervals[i]);
    frmSelectGroupColumns::FillGroupControls(*this, *schema_);
    Get("chkChart").SetValue(Variant(kChecked));
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmAging::cmdCancel_Click() {
  // If the chooser is already gone, lock() yields null and nothing is unloaded.
  if (auto chooser = chooser_.lock()) chooser->Unload();
  Unload();
}

void frmAging::cmdSelectGroupColumns_Click() {
  try {
    // A chooser that is still loaded is shown again instead of opening a second one.
    if (auto open = chooser_.lock(); open && open->IsLoaded()) {
      open->Show();
      return;
    }
    auto chooser = std::make_shared<frmSelectGroupColumns>();
    // shared_from_this needs this form to be owned by a std::shared_ptr; otherwise it throws
    // std::bad_weak_ptr, which the catch below reports.
    chooser->SetTarget(shared_from_this(), schema_.get());
    chooser->Load();
    if (!chooser->Initialize()) {
      chooser->Unload();
      return;
    }
    chooser->Show();
    // The chooser is stored only after Initialize succeeds, and weakly, so this form does not keep
    // it alive.
    chooser_ = chooser;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
  }
}

void frmAging::cmdDone_Click() {
  try {
    Log("Begin: frmAging.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmAging.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      // On false the dialog stays open with the user's choices, so they can be corrected.
      RecordMacroStep(needed_);
      if (auto chooser = chooser_.lock()) chooser->Unload();
      Unload();
    }
  } catch (const std::exception& e) {
    // The status line is closed before the message, so none is left open after an exception.
    CurrentUi().StatusClose();
    Log({"*** Error: frmAging.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1691, "The rows could not be aged: ") + e.what());
  }
}

std::optional<std::string> frmAging::ReadIntervals(std::vector<double>& limits) const {
  limits.clear();
  for (int i = 0; i < clsAging::kMaxIntervals; ++i) {
    const std::string text = Trim(Get("txtIntervals", i).Text());
    // An empty box ends the list; any boxes after it are ignored even when filled.
    if (text.empty()) break;
    const std::optional<double> v = ParseNumber(text);
    if (!v || !std::isfinite(*v)) return Msg(1682, "An interval must be a number of days: ") + "\"" + text + "\"";
    // This test comes before the zero test, so a zero in the first box is refused rather than
    // ending the list.
    if (i == 0 && *v <= 0) return Msg(1776, "The first interval must be > 0");
    // With 30, 60, 0, 120 the limits are {30, 60}.
    if (*v == 0) break;  // a zero box ends the list
    limits.push_back(*v);
  }
  if (limits.empty()) return Msg(1777, "You must specify at least 1 interval");
  for (std::size_t i = 1; i < limits.size(); ++i) {
    // Because the first limit is above 0, a later negative value is caught here too: 30 followed
    // by -5 is refused.
    if (limits[i] <= limits[i - 1]) return Msg(1778, "Each interval must be greater than the previous interval");
  }
  return std::nullopt;
}

bool frmAging::Produce() {
  // The sheet is read again so that changes made since the dialog opened are seen before the
  // stored column numbers are used.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& dates = Get("lstDates");
  if (dates.ListIndex() < 0) {
    ShowMessage(Msg(1774, "You have not selected a date column to analyze."));
    return false;
  }
  const auto dateColumn = static_cast<std::int32_t>(dates.ItemData(dates.ListIndex()));
  const std::string dateName = dates.List(dates.ListIndex());
  const Control& totals = Get("lstTotals");
  std::int32_t totalColumn = 0;
  std::string totalName = Msg(1771, "None");
  if (totals.ListIndex() > 0) {
    totalColumn = static_cast<std::int32_t>(totals.ItemData(totals.ListIndex()));
    totalName = totals.List(totals.ListIndex());
  }
  for (const auto& [col, name] : {std::pair{dateColumn, dateName}, std::pair{totalColumn, totalName}}) {
    // The column number kept with the list item must still carry the header the item shows, so a
    // column moved or renamed since Initialize is refused. A total column of 0 (None) is not
    // checked.
    if (col > 0 && schema_->ColumnName(col) != name) {
      ShowMessage(Msg(1600, "The column ") + name + Msg(1601, " is not in the worksheet ") + schema_->SheetName() + ".");
      return false;
    }
  }
  std::vector<double> limits;
  if (const std::optional<std::string> problem = ReadIntervals(limits)) {
    ShowMessage(*problem);
    return false;
  }
  const Variant asOf = Get("dtAgeDate").Value();
  if (!asOf.IsDate()) {
    ShowMessage(Msg(1692, "Choose the date to age the rows on."));
    return false;
  }
  clsSortColumns groups;
  const bool grouped = Get("chkGroup").Checked();
  if (grouped) {
    if (const std::optional<std::string> problem = frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, groups)) {
      ShowMessage(*problem);
      return false;
    }
  }

  // A recorded step needs the date column, the amount column and the group columns.
  needed_.clear();
  AddRequiredColumn(needed_, dateColumn, *schema_);
  if (totalColumn > 0) AddRequiredColumn(needed_, totalColumn, *schema_);
  AddRequiredColumns(needed_, groups, *schema_);

  StatusGuard status;
  ResultTarget target;
  // A cancelled target shows no message of its own.
  if (!target.Open(*schema_, Msg(1779, "Age Of"), Get("chkAppendOutputToSheet").Checked())) {
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsAging engine;
  engine.Source = schema_.get();
  engine.DateColumn = dateColumn;
  engine.TotalColumn = totalColumn;
  engine.AsOf = asOf.Number();
  engine.Intervals = limits;
  engine.Groups = groups;
  engine.OutputSheet = target.WorkSheet();
  // A database table in place: the server ages the rows; the sheet holds only its first rows.
  InPlaceSource* source = CurrentInPlaceSource();
  // With an in-place database source the engine works through RunInPlace instead of reading the
  // sheet.
  const clsAging::Outcome outcome = source ? engine.RunInPlace(*source) : engine.Run();
  if (outcome == clsAging::Outcome::TooManyGroups) {
    // The target is discarded before the message on each refused or failed run.
    target.Discard();
    ShowMessage(Msg(1782, "Your worksheet contains ") + std::to_string(engine.GroupCount()) + Msg(1783, " groups. Only ") +
                std::to_string(clsAging::kMaxGroups) + Msg(1784, " groups can be analyzed."));
    return false;
  }
  if (outcome == clsAging::Outcome::Failed) {
    target.Discard();
    // A cancel of the database run gets its own message; any other failure shows engine.Error().
    if (source && engine.Cancelled()) {
      ShowMessage(Msg(8126, "Cancelled: the database stopped aging the rows; nothing was written."));
    } else {
      ShowMessage((source ? Msg(8127, "The rows could not be aged by the database: ")
                          : Msg(1691, "The rows could not be aged: ")) + engine.Error());
    }
    return false;
  }
  CurrentUi().StatusShow(Msg(1788, "Formatting"));
  const host::Area placed = target.Finish();
  if (Get("chkChart").Checked()) engine.AddCharts(*target.OutputSheet(), placed.row1 - 1);

  std::string intervals;
  for (std::size_t i = 0; i < limits.size(); ++i) {
    // With limits 30 and 60 this reads "30 days, 60 days".
    intervals += (i > 0 ? ", " : "") + GeneralNumberText(limits[i]) + Msg(1793, " days");
  }
  const std::string from =
      source ? source->SourceLine() : Msg(1789, "From ") + schema_->WorkbookName() + "!" + schema_->SheetName();
  std::string description = "Tallyframe" + Msg(1683, " Aged Profile") + "\n" + from + "\n" + Msg(1790, "Date Column: ") +
                            dateName + "\n" + Msg(1791, "Age As Of: ") + Format(asOf, OutputDateFormat()) + "\n" +
                            Msg(1792, "Total Column: ") + totalName + "\n" + Msg(1794, "Intervals ") + intervals + "\n";
  if (grouped) description += Msg(1795, "Group By ") + groups.FieldList(",", *schema_) + "\n";
  description += Msg(1796, "# Rows: ") + std::to_string(engine.RowsAnalyzed());
  if (engine.Cancelled()) {
    description += "\n";
    description += Msg(1693, "Cancelled before the last rows were aged");
  }
  // The blocks are no single table: only the description is added, the formats stay.
  AddCellComment(target.OutputSheet()->Cell(1, 1), description, target.Appended());
  target.OutputSheet()->Activate();
  // The status line is closed before the final message box; StatusGuard's destructor calls
  // StatusClose again when Produce returns.
  CurrentUi().StatusClose();
  if (engine.Cancelled()) ShowMessage(Msg(1694, "Cancelled: the result holds the groups aged before the cancel."));
  return true;
}

}  // namespace tf
