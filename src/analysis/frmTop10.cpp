/*
 * Finds the N largest or smallest values of one numeric column, over the whole sheet or within
 * groups of up to two group columns. Initialize lists only the numeric columns and stores each
 * column number as item data. Produce re-reads the sheet, checks the chosen column, N and the
 * group columns, and opens a ResultTarget. It then has clsTopItems rank into the target and writes
 * a description. For a database table in place, the server's ranked rows are loaded onto the sheet
 * first, and the output's row numbers are then rewritten from the table rows. On success
 * cmdDone_Click records a macro step from needed_ and unloads.
 */
#include "analysis/frmTop10.h"

#include <cmath>
#include <exception>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "analysis/ResultTarget.h"
#include "analysis/InPlaceSource.h"
#include "analysis/clsTopItems.h"
#include "analysis/frmSelectGroupColumns.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The number of group combo boxes; Produce reads ComboName(1) and ComboName(2).
constexpr int kGroupLevels = 2;

// Closes the status line on every exit from Produce, including early returns and exceptions.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

frmTop10::frmTop10() : Form("frmTop10", "Top and Bottom Items") {
  AddControl(ControlKind::Label, "lblValue").SetCaption("Column To Rank");
  AddControl(ControlKind::ComboBox, "cmbTSortCol").SetStyle(kComboStyleDropDownList);
  Control& top = AddControl(ControlKind::OptionButton, "optPrimarySort", 0);
  top.SetGroup("fraOrder");
  top.SetCaption("Top");
  Control& bottom = AddControl(ControlKind::OptionButton, "optPrimarySort", 1);
  bottom.SetGroup("fraOrder");
  bottom.SetCaption("Bottom");
  // Top is selected when the dialog opens.
  top.SetValue(Variant(true));
  AddControl(ControlKind::Label, "lblGroups").SetCaption("Group By");
  frmSelectGroupColumns::AddGroupControls(*this, kGroupLevels);
  AddControl(ControlKind::Label, "lblTop10").SetCaption("Number Of Items");
  AddControl(ControlKind::TextBox, "txtTop10").SetText("10");
  AddControl(ControlKind::CheckBox, "chkAppendOutputToSheet").SetCaption("Append Output To Existing Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmTop10::~frmTop10() = default;

bool frmTop10::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;  // the schema has told the user why
    Control& values = Get("cmbTSortCol");
    values.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      // Only numeric columns can be ranked, so other types never reach the list.
      if (schema_->iColTypes(c) != kColNumber) continue;
      // Each item carries its column: two headers may read alike ("Amount", "amount").
      values.AddItem(schema_->ColumnName(c));
      // The new item is the last one, so its index is ListCount() - 1; Produce reads the column
      // back from this item data.
      values.SetItemData(values.ListCount() - 1, c);
    }
    // With no numeric column the dialog cannot be used, so Initialize returns false.
    if (values.ListCount() == 0) {
      ShowMessage(Msg(1670, "This worksheet does not contain any numeric columns."));
      return false;
    }
    frmSelectGroupColumns::FillGroupControls(*this, *schema_, std::string(), kGroupLevels);
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

// On a false result the dialog stays open so the user can correct the input; a step is recorded
// and the dialog unloaded only on success.
void frmTop10::cmdDone_Click() {
  try {
    Log("Begin: frmTop10.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmTop10.cmdDone_Click ", done ? "True" : "False"});
    if (done) {
      RecordMacroStep(needed_);
      Unload();
    }
  } catch (const std::exception& e) {
    // An exception skips StatusGuard's own cleanup path in the caller, so the status line is
    // closed here before the message.
    CurrentUi().StatusClose();
    Log({"*** Error: frmTop10.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1671, "The top and bottom items could not be found: ") + e.what());
  }
}

// Re-initializes the schema from the same workbook and sheet, so edits made while the dialog was
// open are seen.
bool frmTop10::Produce() {
  if (!schema_ || !schema_->IsSheetOpen() ||
      !schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& values = Get("cmbTSortCol");
  if (values.ListIndex() < 0) {
    ShowMessage(Msg(2476, "You did not select an item."));
    return false;
  }
  const auto valueColumn = static_cast<std::int32_t>(values.ItemData(values.ListIndex()));
  const std::string valueName = values.List(values.ListIndex());
  // The stored column number is checked against the re-read sheet by name and type. For example,
  // if a column was inserted before it, column c now carries another header and the run is
  // refused.
  if (schema_->ColumnName(valueColumn) != valueName || schema_->iColTypes(valueColumn) != kColNumber) {
    ShowMessage(Msg(1672, "The column is no longer a numeric column of the worksheet: ") + valueName);
    return false;
  }
  const std::optional<double> n = ParseNumber(Trim(Get("txtTop10").Text()));
  // N must be a whole number above 0 and no more than clsTopItems::kMaxItems. "10.5" fails the
  // floor test, "0" fails the sign test, and text that does not parse gives no value.
  if (!n || *n != std::floor(*n) || *n <= 0 || *n > clsTopItems::kMaxItems) {
    ShowMessage(Msg(1673, "The # of items must be greater than 0 and less than or equal to 1,000"));
    return false;
  }
  const auto items = static_cast<std::int32_t>(*n);
  clsSortColumns groups;
  // Index 0 of a group combo is treated as no group column; grouping applies if either level has a
  // column.
  const bool grouped = Get(frmSelectGroupColumns::ComboName(1)).ListIndex() > 0 ||
                       Get(frmSelectGroupColumns::ComboName(2)).ListIndex() > 0;
  if (grouped) {
    if (const std::optional<std::string> problem =
            frmSelectGroupColumns::ReadGroupColumns(*this, *schema_, groups, kGroupLevels)) {
      ShowMessage(*problem);
      return false;
    }
    // The ranked column may not also be a group column.
    if (groups.IsKey(valueColumn) != 0) {
      ShowMessage(Msg(2366, "You must choose a different column for each group level."));
      return false;
    }
  }
  // A recorded step needs the ranked column and the group columns.
  needed_.clear();
  AddRequiredColumn(needed_, valueColumn, *schema_);
  AddRequiredColumns(needed_, groups, *schema_);
  const bool top = Get("optPrimarySort", 0).Checked();
  const std::string count = std::to_string(items);
  // With Top and 10 items this gives "Top 10 From". It is used in the status text and as the
  // output sheet's title prefix.
  const std::string prefix = (top ? Msg(2478, "Top ") : Msg(2479, "Bottom ")) + count + Msg(2480, " From");

  StatusGuard status;
  // A table in place: the server sends the rows that can rank, and the command ranks them on
  // the table's sheet as it ranks a sheet's rows.
  InPlaceSource* source = CurrentInPlaceSource();
  std::vector<std::int64_t> tableRows;
  if (source) {
    std::vector<std::int32_t> groupColumns;
    // The group column numbers are passed in key order.
    for (int i = 1; i <= groups.nKeys(); ++i) groupColumns.push_back(groups.ColumnNo(i));
    CurrentUi().StatusShow(prefix + " " + schema_->SheetName());
    if (!source->LoadRankedRows(*schema_->Worksheet(), groupColumns, valueColumn, top, items, tableRows)) {
      ShowMessage(Msg(1671, "The top and bottom items could not be found: ") + source->LastError());
      return false;
    }
    // Loading the ranked rows rewrites the sheet, so the schema is read again before ranking.
    if (!schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
      ShowMessage(Msg(-1, "A required worksheet has been closed"));
      return false;
    }
  }
  ResultTarget target;
  // A false result with Cancelled() means the user dismissed the sheet choice, so no error is
  // shown.
  if (!target.Open(*schema_, prefix, Get("chkAppendOutputToSheet").Checked())) {
    if (!target.Cancelled()) ShowMessage(Msg(1634, "The output sheet could not be created."));
    return false;
  }
  clsTopItems engine;
  engine.Source = schema_.get();
  engine.Groups = groups;
  engine.ValueColumn = valueColumn;
  engine.Top = top;
  engine.Items = items;
  engine.OutputSheet = target.WorkSheet();
  if (!engine.Run()) {
    // A failed run discards the partly written output.
    target.Discard();
    ShowMessage(Msg(1671, "The top and bottom items could not be found: ") + engine.Error());
    return false;
  }
  // Only for a table in place: the output's row numbers are rewritten using tableRows from
  // LoadRankedRows.
  if (source) RenumberOriginalRows(*target.WorkSheet(), engine.ResultRows(), tableRows);
  target.Finish();
  // The lines are the product line, the Top/Bottom N line, the source (the table's own line or
  // workbook!sheet), an optional GroupBy line, and the row count.
  std::string description = "Tallyframe" + Msg(2481, " Top/Bottom Items Profile") + "\n" + "Tallyframe" +
                            (top ? Msg(2482, " Top ") : Msg(2483, " Bottom ")) + count + Msg(1810, " items") + "\n" +
                            (source ? source->SourceLine()
                                    : Msg(1789, "From ") + schema_->WorkbookName() + "!" + schema_->SheetName()) +
                            "\n";
  if (groups.nKeys() > 0) description += Msg(2224, "GroupBy ") + groups.FieldList(",", *schema_) + "\n";
  description += Msg(1796, "# Rows: ") + std::to_string(engine.ResultRows());
  // A cancelled run still returns true. The rows ranked before the cancel are kept, and the step
  // is recorded.
  if (engine.Cancelled()) {
    description += "\n";
    description += Msg(1674, "Cancelled before the last rows were ranked");
  }
  target.Describe(description);
  // Closed before the cancel message so the status line is gone while the message shows.
  CurrentUi().StatusClose();
  if (engine.Cancelled()) ShowMessage(Msg(1675, "Cancelled: the result holds the rows ranked before the cancel."));
  return true;
}

}  // namespace tf
