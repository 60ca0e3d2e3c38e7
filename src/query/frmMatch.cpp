/*
 * Builds the Match dialog, fills its column list from the active sheet's schema and, on Done, runs
 * Produce. Produce checks the inputs and collects the values of up to three ranges into one sorted
 * vector. It then reads the sheet again to confirm that the chosen column is still in place, and
 * flags each data row whose value is found, or with optMatch(1) is not found, by binary search.
 * The flags go to SelectedRowsOutput, which tags and/or copies the rows. The schema_ made in
 * Initialize is shared by Produce and cmdDone_Click, so Initialize has to succeed before Done can
 * do anything.
 */
#include "query/frmMatch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "base/Compare.h"
#include "base/Text.h"
#include "query/SelectedRowsOutput.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Rows between status updates: every 2000th examined row refreshes the progress and checks for a
// cancel, so a column of fewer than 2000 data rows shows no progress and cannot be cancelled part
// way.
constexpr std::int32_t kProgressRows = 2000;

// Closes the status display whenever Produce leaves, including by an exception; Produce also
// closes it itself before its final messages, so the status is already gone when they appear.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

// The three range boxes and their picker buttons share the names txtItemRange and cmdItemRange
// with indexes 1 to 3, and the two option buttons form the group fraMatch.
frmMatch::frmMatch() : Form("frmMatch", "Match Sheets") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Column To Match");
  AddControl(ControlKind::ListBox, "lstColumns");
  for (int i = 1; i <= 3; ++i) {
    AddControl(ControlKind::TextBox, "txtItemRange", i);
    AddControl(ControlKind::CommandButton, "cmdItemRange", i).SetCaption("Select Column Range");
  }
  Control& match = AddControl(ControlKind::OptionButton, "optMatch", 0);
  match.SetCaption("Extract/Tag rows where selected column matches");
  match.SetGroup("fraMatch");
  Control& differ = AddControl(ControlKind::OptionButton, "optMatch", 1);
  differ.SetCaption("Extract/Tag rows where selected column doesn't match");
  differ.SetGroup("fraMatch");
  // Matching rows are the default, so Produce reads inverted as false unless optMatch(1) was
  // chosen.
  match.SetValue(Variant(true));
  AddControl(ControlKind::CheckBox, "chkHighlightRows").SetCaption("Tag Cells In Original Worksheet");
  AddControl(ControlKind::CheckBox, "chkCopyRows").SetCaption("Copy Rows To New Worksheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  // Each button captures its own index by value, so button i fills only txtItemRange(i).
  for (int i = 1; i <= 3; ++i) Get("cmdItemRange", i).onClick = [this, i](Control&) { PickRange(i); };
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmMatch::~frmMatch() = default;

// Each list item carries its 1-based column number in ItemData and the column name as its text;
// Produce and cmdDone_Click read both back. Returns false when the schema cannot be read or an
// exception occurs, and tagging mode pre-ticks chkHighlightRows instead of chkCopyRows.
bool frmMatch::Initialize() {
  try {
    if (bTag) SetCaption(Msg(3332, "Tag Rows By Match"));
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Control& list = Get("lstColumns");
    list.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      list.AddItem(schema_->ColumnName(c));
      list.SetItemData(list.ListCount() - 1, c);
    }
    Get(bTag ? "chkHighlightRows" : "chkCopyRows").SetValue(Variant(kChecked));
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmMatch::PickRange(int index) {
  const std::optional<std::string> address =
      CurrentUi().PickRange(Msg(3310, "Select Column Range"), Msg(3311, "Select Column"));
  // A cancelled or blank pick leaves the box as it was; a picked address is stored trimmed.
  if (address && !Trim(*address).empty()) Get("txtItemRange", index).SetText(Trim(*address));
}

// Only a Produce that returns true records the macro step and closes the dialog; on false the
// dialog stays open for corrections.
void frmMatch::cmdDone_Click() {
  try {
    Log("Begin: frmMatch.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmMatch.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    std::vector<RequiredColumn> needed;
    const Control& list = Get("lstColumns");
    // The matched column is the only required column recorded for the macro step.
    if (list.ListIndex() >= 0) AddRequiredColumn(needed, static_cast<std::int32_t>(list.ItemData(list.ListIndex())), *schema_);
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmMatch.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3312, "The rows could not be matched: ") + e.what());
  }
}

bool frmMatch::Produce() {
  if (!schema_ || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstColumns");
  if (list.ListIndex() < 0) {
    ShowMessage(Msg(3313, "You have not selected a column to match."));
    return false;
  }
  // The boxes must be filled from the first one on without gaps: with boxes 1 and 3 filled and 2
  // empty, gap is set at box 2 and box 3 is refused as out of order, while boxes 1 and 2 filled
  // with 3 empty is accepted.
  std::vector<std::string> ranges;
  bool gap = false;
  for (int i = 1; i <= 3; ++i) {
    const std::string text = Trim(Get("txtItemRange", i).Text());
    if (text.empty()) {
      gap = true;
      continue;
    }
    if (gap) {
      ShowMessage(Msg(3314, "Ranges are out of order"));
      return false;
    }
    ranges.push_back(text);
  }
  if (ranges.empty()) {
    ShowMessage(Msg(3315, "You didn't specify any ranges"));
    return false;
  }
  const bool tag = Get("chkHighlightRows").Checked();
  const bool copy = Get("chkCopyRows").Checked();
  if (!tag && !copy) {
    ShowMessage(Msg(3247, "You must select an option for selected rows"));
    return false;
  }
  // The values of the ranges, ordered by the commands' comparison for a binary search.
  std::vector<Variant> values;
  // Every cell of every range is added row by row to one flat vector; a range that cannot be
  // resolved or read stops Produce with its text in the message.
  for (const std::string& text : ranges) {
    try {
      const Block b = schema_->AppRange(text).Values();
      for (std::int32_t r = 1; r <= b.Rows(); ++r)
        for (std::int32_t c = 1; c <= b.Cols(); ++c) values.push_back(b(r, c));
    } catch (const std::exception&) {
      ShowMessage(Msg(3316, "Invalid Range: ") + text);
      return false;
    }
  }
  // The column number and listed name are taken before the sheet is read again, so the check below
  // compares the name shown when the dialog opened with the header now at that position.
  const std::int32_t col = static_cast<std::int32_t>(list.ItemData(list.ListIndex()));
  const std::string name = list.List(list.ListIndex());
  const std::string sheetName = schema_->SheetName();
  if (!schema_->Init(schema_->WorkbookName(), sheetName, false, true) || schema_->ColumnName(col) != name) {
    ShowMessage(Msg(3248, "The column is no longer in the worksheet where it was: ") + name);
    return false;
  }
  // Sorted with the same CompareValues ordering that lower_bound uses below; the binary search is
  // only valid if both use one ordering.
  std::sort(values.begin(), values.end(), [](const Variant& a, const Variant& b) { return CompareValues(a, b) < 0; });
  const bool inverted = Get("optMatch", 1).Checked();

  StatusGuard status;
  Ui& ui = CurrentUi();
  ui.StatusShow(Msg(3317, "Matching In Progress"));
  const std::int32_t last = schema_->LastRow();
  // Flags are indexed by sheet row, so the vector needs last + 1 entries; data row r of the column
  // block, which starts at sheet row 2, sets flags[r + 1], e.g. r = 1 sets row 2, and entries 0
  // and 1 stay false.
  std::vector<bool> flags(static_cast<std::size_t>(std::max(last, 1)) + 1, false);
  // A sheet with only a header row (last below 2) gives an empty block, so the loop does not run
  // and matched stays 0.
  const Block column = last >= 2 ? schema_->ColumnValues(col, 2, last) : Block();
  std::int32_t matched = 0;
  bool cancelled = false;
  for (std::int32_t r = 1; r <= column.Rows(); ++r) {
    if (r % kProgressRows == 0) {
      // The percentage is r of the total, e.g. r = 2000 of 8000 rows shows 25.
      ui.StatusShow(Msg(3318, "Match In Progress"), std::to_string(r) + Msg(2079, " of ") + std::to_string(column.Rows()),
                    static_cast<int>(static_cast<double>(r) * 100.0 / column.Rows()));
      if (ui.StatusCancelRequested()) {
        cancelled = true;
        break;
      }
    }
    // lower_bound finds the first value not less than the cell, and the equality test below
    // confirms a real match; found != inverted flags found rows in matching mode and rows not
    // found in the inverted mode.
    const auto it = std::lower_bound(values.begin(), values.end(), column(r, 1),
                                     [](const Variant& a, const Variant& b) { return CompareValues(a, b) < 0; });
    const bool found = it != values.end() && CompareValues(*it, column(r, 1)) == 0;
    if (found != inverted) {
      flags[static_cast<std::size_t>(r + 1)] = true;
      ++matched;
    }
  }
  // With no matches a cancel returns false and keeps the dialog open, while a finished run returns
  // true, so cmdDone_Click records the step and closes the dialog even though nothing was written.
  if (matched == 0) {
    ui.StatusClose();
    ShowMessage(cancelled ? Msg(3319, "Cancelled: no rows had matched before the cancel.")
                          : Msg(3320, "No items were matched"));
    return !cancelled;
  }
  std::string description = "Tallyframe" + Msg(3321, " Match") + "\n" + Msg(1789, "From ") + sheetName;
  // All three range slots are listed, each with its own message number from 3322 on; an unused
  // slot keeps its label with nothing after it.
  for (std::size_t i = 0; i < 3; ++i) {
    std::string label = "Match Range ";
    label += std::to_string(i + 1);
    label += ": ";
    description += "\n";
    description += Msg(static_cast<int>(3322 + i), label);
    if (i < ranges.size()) description += ranges[i];
  }
  description += "\n";
  description += Msg(1796, "# Rows: ") + std::to_string(matched);
  if (cancelled) {
    description += "\n";
    description += Msg(3325, "Cancelled: only the rows examined before the cancel were matched");
  }
  SelectedRowsOutput output;
  // A failed write returns false and leaves the status display to the guard.
  if (!output.Write(*schema_, flags, tag, copy, Msg(3326, "Matches From"), description)) return false;
  ui.StatusClose();
  if (cancelled) ShowMessage(Msg(3325, "Cancelled: only the rows examined before the cancel were matched"));
  return true;
}

}  // namespace tf
