/*
 * Runs the Approximate Column Match dialog. Initialize lists the sheet's data columns with their
 * column numbers as item data. Done calls Produce, which checks the selection and the sheet, then
 * compares the two chosen columns row by row and adds one new column for each ticked measure. Only
 * when Produce succeeds does Done record a macro step with the selected columns and unload the
 * form. On an exception the status is closed and the error is shown.
 */
#include "query/frmApproxColumnMatch.h"

#include <exception>
#include <vector>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "query/TextMeasures.h"
#include "resources/Messages.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// Closes the status on every return from Produce after the status is shown, and also when an
// exception unwinds through it.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

frmApproxColumnMatch::frmApproxColumnMatch() : Form("frmApproxColumnMatch", "Approximate Column Match") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns To Match");
  AddControl(ControlKind::ListBox, "lstColumns").SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::CheckBox, "chkDistance").SetCaption("Levenshtein &distance");
  AddControl(ControlKind::CheckBox, "chkL2r").SetCaption("&Left-to-right scan");
  AddControl(ControlKind::CheckBox, "chkR2l").SetCaption("&Right-to-left scan");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmApproxColumnMatch::~frmApproxColumnMatch() = default;

bool frmApproxColumnMatch::Initialize() {
  try {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init()) return false;
    Control& list = Get("lstColumns");
    list.Clear();
    for (std::int32_t c = 1; c <= schema_->nDataCols(); ++c) {
      list.AddItem(schema_->ColumnName(c));
      // The item data holds the sheet column number, which Produce reads back in place of the list
      // position.
      list.SetItemData(list.ListCount() - 1, c);
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

void frmApproxColumnMatch::cmdDone_Click() {
  try {
    Log("Begin: frmApproxColumnMatch.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmApproxColumnMatch.cmdDone_Click ", done ? "True" : "False"});
    // Every false result from Produce has already shown its own message, so the dialog simply
    // stays open.
    if (!done) return;
    std::vector<RequiredColumn> needed;
    AddSelectedRequiredColumns(needed, Get("lstColumns"), *schema_);
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    // Also covers throws outside Produce's guard, such as from building the required columns or
    // recording the step.
    CurrentUi().StatusClose();
    Log({"*** Error: frmApproxColumnMatch.cmdDone_Click ", e.what()});
    ShowMessage(Msg(3327, "The columns could not be matched: ") + e.what());
  }
}

bool frmApproxColumnMatch::Produce() {
  if (!schema_ || !schema_->IsSheetOpen()) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstColumns");
  std::vector<std::int32_t> cols;
  std::vector<std::string> names;
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    cols.push_back(static_cast<std::int32_t>(list.ItemData(i)));
    names.push_back(list.List(i));
  }
  // Exactly two ticked columns are needed; the first ticked in list order is the left side, the
  // second the right.
  if (cols.size() != 2) {
    ShowMessage(Msg(1816, "You must select 2 columns to match."));
    return false;
  }
  const bool measures[3] = {Get("chkDistance").Checked(), Get("chkL2r").Checked(), Get("chkR2l").Checked()};
  // The number of ticked measures, which is also the number of columns that will be added.
  const int count = (measures[0] ? 1 : 0) + (measures[1] ? 1 : 0) + (measures[2] ? 1 : 0);
  if (count == 0) {
    ShowMessage(Msg(1817, "You must select at least one match option"));
    return false;
  }
  // Reloads the schema for the same workbook and sheet before any values are read, since the sheet
  // may have changed while the dialog was open.
  if (!schema_->Init(schema_->WorkbookName(), schema_->SheetName(), false, true)) {
    ShowMessage(Msg(-1, "A required worksheet has been closed"));
    return false;
  }
  // A stored column number that now carries another name means the columns moved, for example
  // after a column was inserted before them, so the run is refused.
  for (std::size_t i = 0; i < 2; ++i) {
    if (schema_->ColumnName(cols[i]) != names[i]) {
      ShowMessage(Msg(3248, "The column is no longer in the worksheet where it was: ") + names[i]);
      return false;
    }
  }
  // The sheet must have room for all the new columns together, since each ticked measure adds one.
  if (schema_->ColumnCount() + count > kMaxCols) {
    ShowMessage(Msg(3263, "Error inserting column. (Worksheet cannot exceed 255 columns)"));
    return false;
  }
  StatusGuard status;
  CurrentUi().StatusShow(Msg(3328, "Matching Columns"));
  const std::int32_t last = schema_->LastRow();
  const Block a = schema_->ColumnValues(cols[0], 1, last);
  const Block b = schema_->ColumnValues(cols[1], 1, last);
  // Indexed by sheet row and sized last + 1, so row r sits at index r; entries 0 and 1 stay empty
  // because row 1 is the header.
  std::vector<std::string> left(static_cast<std::size_t>(last) + 1), right(static_cast<std::size_t>(last) + 1);
  for (std::int32_t r = 2; r <= last; ++r) {
    // Both sides use the displayed text, normalised the same way, so the measures compare what the
    // cells show.
    left[static_cast<std::size_t>(r)] = NormalizeMatchText(DisplayText(a(r, 1)));
    right[static_cast<std::size_t>(r)] = NormalizeMatchText(DisplayText(b(r, 1)));
  }
  struct Measure {
    const char* caption;
    std::string title;
    const char* format;
  };
  const Measure all[3] = {{"DistanceMatch", Msg(1818, " Levenshtein distance factor"), "0"},
                          {"LeftToRightMatch", Msg(1820, " Left-to-right match factor"), "0.0000"},
                          {"RightToLeftMatch", Msg(1821, " Right-to-left match factor"), "0.0000"}};
  for (int m = 0; m < 3; ++m) {
    if (!measures[m]) continue;
    // One value per sheet row: row 1 holds the caption as the header, and rows 2..last hold the
    // measure.
    Block values(last, 1);
    values(1, 1) = Variant(all[m].caption);
    for (std::int32_t r = 2; r <= last; ++r) {
      const std::string& x = left[static_cast<std::size_t>(r)];
      const std::string& y = right[static_cast<std::size_t>(r)];
      // The distance is an integer count of edits and is shown with format "0"; the two factors
      // are shown to four decimals.
      values(r, 1) = m == 0   ? Variant(LevenshteinDistance(x, y))
                     : m == 1 ? Variant(LeftToRightFactor(x, y))
                              : Variant(RightToLeftFactor(x, y));
    }
    // The new column's comment names the measure and both source columns.
    const std::string comment = "Tallyframe" + all[m].title + "\n" + names[0] + Msg(1819, " matched with ") + names[1];
    // Columns are created in the fixed order distance, left-to-right, right-to-left, skipping any
    // measure that is not ticked.
    schema_->CreateColumn(all[m].caption, -1, comment, values, all[m].format);
  }
  return true;
}

}  // namespace tf
