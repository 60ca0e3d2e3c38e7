/*
 * The Group Summary dialog fills its lists from the active sheet's schema and from remembered
 * per-user settings. On Done it reads the sheet again, checks the group and total columns, and
 * sends the work to one of three producers: a database-table-in-place summary, a generic summary
 * sheet through clsSummarize, or a crosstab through PivotSummary. Each producer makes a new output
 * sheet and puts a description in A1, either through FormatSheet or as a cell comment. The
 * statistics and group-column choosers are child dialogs held by weak pointers and unloaded with
 * this one. A successful Done records a macro step with the columns gathered in needed_.
 */
#include "analysis/frmSummarize.h"

#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "analysis/InPlaceSource.h"
#include "analysis/InPlaceSummary.h"
#include "analysis/PivotSummary.h"
#include "analysis/clsSummarize.h"
#include "analysis/frmSelectGroupColumns.h"
#include "analysis/frmStatsSelect.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
// Every per-user setting this dialog reads or saves lives under this one section.
constexpr std::string_view kSection = "Settings";

// Reads a per-user setting of kSection, handing the fallback to GetUserSetting.
std::string Setting(std::string_view key, std::string_view fallback) {
  return modPerUser::GetUserSetting(kSection, key, fallback);
}

// Closes the status display however the producer ends, whether by returning true, by an early
// false return or by a thrown exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

// A remembered list position, or 0 when it is none of the list's.
int RememberedIndex(std::string_view key, int count) {
  // A stored 7 with count 5 gives 0, and so does a negative value, so the list never gets an index
  // outside its items.
  const int i = modPerUser::ReadWholeNumber(Setting(key, "0"));
  return i >= 0 && i < count ? i : 0;
}

// Deletes an output sheet that did not receive its result, so that no half-made sheet looks
// like one.
void Discard(const host::WorksheetPtr& sheet) {
  // There is nothing to delete when no sheet was made or it is already gone.
  if (!sheet || !sheet->Exists()) return;
  // A host failure while deleting is only logged, so the message or exception that caused the
  // discard still reaches the user.
  try {
    sheet->Delete();
  } catch (const host::HostError& e) {
    Log({"*** Error: frmSummarize: the unfinished output sheet stays: ", e.what()});
  }
}
}  // namespace

// The group controls are added by frmSelectGroupColumns, so the same helper can later fill them
// and read them back. Each action name is bound to its handler.
frmSummarize::frmSummarize() : Form("frmSummarize", "Group Summary") {
  AddControl(ControlKind::Label, "lblGroupBy").SetCaption("Group By");
  frmSelectGroupColumns::AddGroupControls(*this);
  AddControl(ControlKind::CommandButton, "cmdSelectGroupColumns").SetCaption("Group Columns...");
  AddControl(ControlKind::Label, "lblTotals").SetCaption("Columns To Total");
  AddControl(ControlKind::ListBox, "lstTotals").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::CheckBox, "chkTotals").SetCaption("Include Totals");
  AddControl(ControlKind::CheckBox, "chkStats").SetCaption("Include Statistics");
  AddControl(ControlKind::CommandButton, "cmdStatsFields").SetCaption("Statistics...");
  AddControl(ControlKind::CheckBox, "chkPivot").SetCaption("Crosstab/Pivot Table");
  AddControl(ControlKind::Label, "lblPivot").SetCaption("Pivot Column");
  AddControl(ControlKind::ComboBox, "cmbPivot").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblCrosstab").SetCaption("Function");
  AddControl(ControlKind::ComboBox, "cmbCrosstab").SetStyle(kComboStyleDropDownList);
  AddControl(ControlKind::Label, "lblDateFuncs").SetCaption("Group Dates By");
  AddControl(ControlKind::ComboBox, "cmbDateFuncs").SetStyle(kComboStyleDropDownList);
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdStatsFields_Click", [this] { cmdStatsFields_Click(); });
  AddAction("cmdSelectGroupColumns_Click", [this] { cmdSelectGroupColumns_Click(); });
}

frmSummarize::~frmSummarize() = default;

// Returns false, leaving the dialog unopened, when the schema cannot be read or any step throws;
// only the thrown case shows a message here.
bool frmSummarize::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    frmSelectGroupColumns::FillGroupControls(*this, *schema_, Setting("SummaryGroupFieldP", ""));
    Control& totals = Get("lstTotals");
    Control& pivot = Get("cmbPivot");
    totals.Clear();
    pivot.Clear();
    // Item 0 is "None", so column items start at index 1, and ProducePivot treats index 0 as no
    // pivot column.
    pivot.AddItem(Msg(1771, "None"));
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      totals.AddItem(schema_->ColumnName(c));
      totals.SetItemData(totals.ListCount() - 1, c);
      pivot.AddItem(schema_->ColumnName(c));
      pivot.SetItemData(pivot.ListCount() - 1, c);
    }
    // Any result not above 0 selects "None", including a remembered name that is no longer a
    // column.
    const int remembered = pivot.FindItem(Setting("SummaryPivotField", ""));
    pivot.SetListIndex(remembered > 0 ? remembered : 0);

    Control& functions = Get("cmbCrosstab");
    functions.Clear();
    for (int i = 0; i < PivotSummary::kFunctions; ++i) functions.AddItem(PivotSummary::FunctionCaption(i));
    functions.SetListIndex(RememberedIndex("SummaryCrosstabFunctionIndex", PivotSummary::kFunctions));
    Control& dates = Get("cmbDateFuncs");
    dates.Clear();
    for (int i = 0; i < PivotSummary::kDateGroupings; ++i) dates.AddItem(PivotSummary::DateGroupingCaption(i));
    dates.SetListIndex(RememberedIndex("SummaryDateFunctionIndex", PivotSummary::kDateGroupings));

    // Each check box is ticked when its remembered flag reads true and cleared otherwise, with "0"
    // as the fallback.
    auto flag = [&](const char* control, std::string_view key) {
      Get(control).SetValue(Variant(modPerUser::ReadFlag(Setting(key, "0")) ? kChecked : kUnchecked));
    };
    flag("chkTotals", "SummaryTotals");
    flag("chkStats", "SummaryStats");
    flag("chkPivot", "SummaryPivot");
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// lock() yields nothing for a child that was never opened or is already gone, so only live
// children are unloaded.
void frmSummarize::cmdCancel_Click() {
  if (auto select = select_.lock()) select->Unload();
  if (auto chooser = chooser_.lock()) chooser->Unload();
  Unload();
}

void frmSummarize::cmdStatsFields_Click() {
  try {
    // A child that is still loaded is shown again instead of opening a second copy.
    if (auto open = select_.lock(); open && open->IsLoaded()) {
      open->Show();
      return;
    }
    auto select = std::make_shared<frmStatsSelect>();
    select->sKeySuffix = "Summary";
    select->Load();
    // When Initialize fails, the child is unloaded before select_ is set, so the next click tries
    // afresh.
    if (!select->Initialize()) {
      select->Unload();
      return;
    }
    select->Show();
    // Held only weakly: lock() finds the dialog only while something else still owns it.
    select_ = select;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
  }
}

void frmSummarize::cmdSelectGroupColumns_Click() {
  try {
    if (auto open = chooser_.lock(); open && open->IsLoaded()) {
      open->Show();
      return;
    }
    auto chooser = std::make_shared<frmSelectGroupColumns>();
    // shared_from_this needs this form to be owned by a shared_ptr. Otherwise it throws
    // std::bad_weak_ptr, which the catch below reports.
    chooser->SetTarget(shared_from_this(), schema_.get());
    chooser->Load();
    if (!chooser->Initialize()) {
      chooser->Unload();
      return;
    }
    chooser->Show();
    chooser_ = chooser;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
  }
}

// A false result from Produce leaves the dialog open for the user to correct it. An exception is
// logged and shown, and the dialog also stays open.
void frmSummarize::cmdDone_Click() {
  try {
    Log("Begin: frmSummarize.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmSummarize.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      if (auto select = select_.lock()) select->Unload();
      if (auto chooser = chooser_.lock()) chooser->Unload();
      Unload();
    }
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmSummarize.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1633, "The summary could not be completed: ") + e.what());
  }
}

// Appends every ticked column, with its totals flag, and pushes its header into names in the same
// order, so names[i - 1] matches column i. It stops at the first stale item and may leave columns
// partly filled; the caller then gives up.
bool frmSummarize::TickedColumns(clsColumns& columns, std::vector<std::string>& names) {
  const Control& list = Get("lstTotals");
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    const auto col = static_cast<std::int32_t>(list.ItemData(i));
    // Item data 4 captioned "Amount" is refused when column 4 of the reread schema now reads, say,
    // "Qty".
    if (col < 1 || schema_->ColumnName(col) != list.List(i)) {
      ShowMessage(Msg(1600, "The column ") + list.List(i) + Msg(1601, " is not in the worksheet ") +
                  schema_->SheetName() + ".");
      return false;
    }
    columns.Add(col);
    // Count() is the position of the column just added, so the totals flag lands on it.
    columns.SetTotals(columns.Count(), true);
    names.push_back(list.List(i));
  }
  return true;
}

bool frmSummarize::Produce() {
  // The sheet may have changed while the dialog was open: read it again.
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  clsSortColumns keys;
  // ReadGroupColumns returns a message only when the group columns cannot be used.
  if (const std::optional<std::string> problem = frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, keys)) {
    ShowMessage(*problem);
    return false;
  }
  clsColumns totals;
  std::vector<std::string> names;
  if (!TickedColumns(totals, names)) return false;
  // A column may not be both grouped and totalled; keys.IsKey is nonzero for a group column.
  for (std::int32_t i = 1; i <= totals.Count(); ++i) {
    if (keys.IsKey(totals.ColumnNo(i)) != 0) {
      ShowMessage(Msg(1603, "Warning: You may not total on ") + names[static_cast<std::size_t>(i - 1)] +
                  Msg(1604, " because it is a group column"));
      return false;
    }
  }
  if (totals.Count() == 0) {
    ShowMessage(Msg(2867, "You have not selected any columns to total"));
    return false;
  }
  // A recorded step needs the group columns and the totalled columns (and the pivot column).
  needed_.clear();
  // needed_ is rebuilt on each attempt, so a refused earlier try leaves no stale columns in the
  // recorded step.
  AddRequiredColumns(needed_, keys, *schema_);
  AddRequiredColumns(needed_, totals, *schema_);
  const bool withTotals = Get("chkTotals").Checked();
  modPerUser::SaveUserSetting(kSection, "SummaryTotals", modPerUser::FlagText(withTotals));
  modPerUser::SaveUserSetting(kSection, "SummaryStats", modPerUser::FlagText(Get("chkStats").Checked()));
  // The first group column's name is what Initialize hands back to FillGroupControls on the next
  // opening.
  modPerUser::SaveUserSetting(kSection, "SummaryGroupFieldP", schema_->ColumnName(keys.ColumnNo(1)));

  // A database table in place supports only plain group totals and counts. The pivot setting is
  // not saved on this path.
  if (InPlaceSource* source = CurrentInPlaceSource()) {
    if (Get("chkPivot").Checked() || Get("chkStats").Checked()) {
      ShowMessage(Msg(8112, "On a database table in place, Summarize gives the totals and counts of each group: "
                            "clear Crosstab/Pivot Table and Include Statistics."));
      return false;
    }
    return ProduceInPlace(*source, keys, totals);
  }
  if (!Get("chkPivot").Checked()) {
    modPerUser::SaveUserSetting(kSection, "SummaryPivot", "0");
    return ProduceSummary(keys, totals);
  }
  // A crosstab summarizes exactly one column, so two ticked columns are refused here.
  if (totals.Count() != 1) {
    ShowMessage(Msg(1605, "You must select a single column to summarize"));
    return false;
  }
  return ProducePivot(keys, totals.ColumnNo(1));
}

bool frmSummarize::ProduceSummary(clsSortColumns& keys, clsColumns& totals) {
  Ui& ui = CurrentUi();
  StatusGuard status;
  const std::string sourceName = schema_->SheetName();
  ui.StatusShow(Msg(2468, "Summary Of") + " " + sourceName);
  const std::string outputName = schema_->newSheet(Msg(2468, "Summary Of"));
  // newSheet returns an empty name when no sheet was made, and then no worksheet is fetched.
  const host::WorksheetPtr output = outputName.empty() ? nullptr : CurrentOutputWorksheet();
  if (!output) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsSummarize summary;
  summary.Keys = keys;
  summary.Columns = totals;
  summary.Schema = schema_.get();
  summary.OutputSheet = output;
  bool ok = false;
  try {
    summary.Summarize(true, Get("chkTotals").Checked(), Get("chkStats").Checked(), ok);
  } catch (const host::HostError&) {
    Discard(output);
    throw;
  }
  if (!ok) {
    Discard(output);
    ShowMessage(Msg(1635, "The rows of ") + sourceName + Msg(1636, " could not be summarized."));
    return false;
  }
  std::string description = "Tallyframe" + Msg(2469, " Summarized Profile") + "\n" + Msg(1789, "From ") +
                            schema_->WorkbookName() + "!" + sourceName + "\n" + Msg(1795, "Group By ") +
                            keys.FieldList(",", *schema_) + "\n" + Msg(2470, "Summarize On ") +
                            totals.FieldList(",", *schema_) + "\n" + Msg(1796, "# Rows: ") +
                            std::to_string(summary.GroupRows());
  // A cancelled run still returns true: the groups finished before the cancel are kept, formatted
  // and recorded as the step.
  if (summary.Cancelled()) description += "\n" + Msg(1637, "Cancelled before the last rows were summarized");
  clsWorksheetSchema result;
  // When the output sheet cannot be read as a schema, the description goes into a comment on A1
  // instead of the formatted header.
  if (result.Init(output->Parent()->Name(), output->Name(), false, true)) {
    result.FormatSheet(1, 1, true, description);
  } else {
    AddCellComment(output->Cell(1, 1), description);
  }
  // The generic result formats go by the values' decimals; totals and their statistics show as
  // their source columns do.
  summary.ApplyNumberFormats();
  if (summary.Cancelled()) {
    ShowMessage(Msg(1638, "Cancelled: the summary holds the groups finished before the cancel."));
  }
  return true;
}

// The groups are computed before the output sheet is created, so a failed or cancelled grouping
// leaves no sheet behind. A cancel shows the source's own message alone.
bool frmSummarize::ProduceInPlace(InPlaceSource& source, clsSortColumns& keys, clsColumns& totals) {
  Ui& ui = CurrentUi();
  StatusGuard status;
  ui.StatusShow(Msg(2468, "Summary Of") + " " + schema_->SheetName(), Msg(2707, "Summarizing"));
  std::vector<std::int32_t> keyColumns, totalColumns;
  for (int i = 1; i <= keys.nKeys(); ++i) keyColumns.push_back(keys.ColumnNo(i));
  for (std::int32_t i = 1; i <= totals.Count(); ++i) totalColumns.push_back(totals.ColumnNo(i));
  std::vector<InPlaceGroup> groups;
  if (!source.GroupTotals(keyColumns, totalColumns, groups)) {
    ShowMessage(source.Cancelled() ? source.LastError()
                                   : Msg(1635, "The rows of ") + schema_->SheetName() + Msg(1636, " could not be summarized.") +
                                         "\n" + source.LastError());
    return false;
  }
  const std::string outputName = schema_->newSheet(Msg(2468, "Summary Of"));
  const host::WorksheetPtr output = outputName.empty() ? nullptr : CurrentOutputWorksheet();
  if (!output) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  const bool withTotals = Get("chkTotals").Checked();
  // The groups are moved in; the returned count is the number of group rows written.
  const std::int32_t groupRows = WriteInPlaceSummary(std::move(groups), keys, totals, *schema_, withTotals, *output);
  const std::string description = "Tallyframe" + Msg(2469, " Summarized Profile") + "\n" + source.SourceLine() + "\n" +
                                  Msg(1795, "Group By ") + keys.FieldList(",", *schema_) + "\n" +
                                  Msg(2470, "Summarize On ") + totals.FieldList(",", *schema_) + "\n" +
                                  Msg(1796, "# Rows: ") + std::to_string(groupRows);
  clsWorksheetSchema result;
  if (result.Init(output->Parent()->Name(), output->Name(), false, true)) {
    result.FormatSheet(1, 1, true, description);
  } else {
    AddCellComment(output->Cell(1, 1), description);
  }
  // The formatted height is the group rows plus the header row, plus one totals row when chosen: 5
  // groups with totals give 7 rows.
  FormatInPlaceSummary(keys, totals, *schema_, groupRows + 1 + (withTotals ? 1 : 0), *output);
  return true;
}

// Checks the pivot column, saves the crosstab settings, optionally regroups the pivot dates, then
// builds the table on a new sheet.
bool frmSummarize::ProducePivot(clsSortColumns& keys, std::int32_t dataColumn) {
  const Control& pivotList = Get("cmbPivot");
  std::int32_t pivotColumn = 0;
  std::string pivotName;
  // Index 0 ("None") leaves pivotColumn 0 and pivotName empty, and the empty name is what gets
  // saved.
  if (pivotList.ListIndex() > 0) {
    pivotColumn = static_cast<std::int32_t>(pivotList.ItemData(pivotList.ListIndex()));
    pivotName = pivotList.List(pivotList.ListIndex());
    if (pivotColumn < 1 || schema_->ColumnName(pivotColumn) != pivotName) {
      ShowMessage(Msg(1600, "The column ") + pivotName + Msg(1601, " is not in the worksheet ") +
                  schema_->SheetName() + ".");
      return false;
    }
    if (keys.IsKey(pivotColumn) != 0) {
      ShowMessage(Msg(2836, "Warning: You may not use ") + pivotName +
                  Msg(2837, " as the pivot column because it is a group column"));
      return false;
    }
    if (pivotColumn == dataColumn) {
      ShowMessage(Msg(2836, "Warning: You may not use ") + pivotName +
                  Msg(1606, " as the pivot column because it is the summarized column"));
      return false;
    }
  }
  // This adds to the needed_ that Produce has already filled with the group and total columns.
  if (pivotColumn > 0) AddRequiredColumn(needed_, pivotColumn, *schema_);
  // A negative ListIndex becomes 0, the first function or date grouping.
  const int function = std::max(Get("cmbCrosstab").ListIndex(), 0);
  const int dateGrouping = std::max(Get("cmbDateFuncs").ListIndex(), 0);
  const bool grandTotals = Get("chkTotals").Checked();
  // The settings are saved before the build, so they persist even when the table cannot be made.
  modPerUser::SaveUserSetting(kSection, "SummaryPivot", "1");
  modPerUser::SaveUserSetting(kSection, "SummaryCrosstabFunctionIndex", std::to_string(function));
  modPerUser::SaveUserSetting(kSection, "SummaryDateFunctionIndex", std::to_string(dateGrouping));
  modPerUser::SaveUserSetting(kSection, "SummaryPivotField", pivotName);

  Ui& ui = CurrentUi();
  StatusGuard status;
  const std::string sourceName = schema_->SheetName();
  const std::string dataName = schema_->ColumnName(dataColumn);
  const std::string keyList = keys.FieldList(",", *schema_);
  ui.StatusShow(Msg(2468, "Summary Of") + " " + sourceName);

  PivotSummary pivot(*schema_);
  // Dates are grouped only for a chosen pivot column of date type with a grouping other than the
  // first. GroupDates returns the column holding the grouped dates, and 0 on failure, and the
  // pivot then uses that column and its name.
  if (pivotColumn > 0 && dateGrouping > 0 && schema_->iColTypes(pivotColumn) == kColDate) {
    pivotColumn = pivot.GroupDates(pivotColumn, dateGrouping);
    if (pivotColumn == 0) {
      ShowMessage(Msg(1639, "The grouped dates could not be written to the worksheet ") + sourceName + ".");
      return false;
    }
    pivotName = schema_->ColumnName(pivotColumn);
  }
  const std::string outputName = schema_->newSheet(Msg(1607, "Pivot Of"));
  const host::WorksheetPtr output = outputName.empty() ? nullptr : CurrentOutputWorksheet();
  if (!output) {
    ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  std::string error;
  // Build reports its reason in error. Any sheet it fails on is deleted before the message.
  if (!pivot.Build(keys, dataColumn, pivotColumn, function, grandTotals, *output, error)) {
    Discard(output);
    ShowMessage(Msg(1640, "The pivot table could not be made: ") + error);
    return false;
  }
  const std::string description =
      "Tallyframe" + Msg(2834, " Crosstab/Pivot Table") + "\n" + Msg(1789, "From ") + schema_->WorkbookName() + "!" +
      sourceName + "\n" + Msg(1795, "Group By ") + keyList + "\n" + Msg(2470, "Summarize On ") + dataName + "\n" +
      Msg(2839, "Pivot By ") + pivotName + "\n" + Msg(2840, "Function ") + PivotSummary::FunctionCaption(function);
  // The pivot description always goes into a comment on A1, never through FormatSheet.
  AddCellComment(output->Cell(1, 1), description);
  // Only the pivot table's area is auto-fitted, and the finished sheet is brought to the front.
  output->AutoFitColumns(pivot.Info().area);
  output->Activate();
  return true;
}

}  // namespace tf
