/*
 * Builds the Combine Columns dialog and writes a new column holding the chosen columns' values
 * joined row by row. Initialize lists the sheet's columns with each one's 1-based position as item
 * data. Add, Remove and the move buttons copy, delete and reorder those items in lstCols, always
 * carrying the item data with the text. Done runs Produce, which re-reads the sheet, checks each
 * chosen column by position and name, and joins each data row with CombineRow. The result goes
 * into a column made by CreateColumn, whose position is kept in created_. EmitControlLines writes
 * lstCols item by item so a recorded step restores the same columns.
 */
#include "transform/frmCombineColumns.h"

#include <exception>

#include "addin/ScriptBuffer.h"
#include "addin/ScriptEmission.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Rounding.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/CellInput.h"
#include "table/RequiredColumns.h"
#include "table/TableHost.h"
#include "transform/ColumnCombiner.h"

namespace tf {

namespace {

// The separator preference lives under this section and key; Initialize falls back to "," when
// none is saved.
constexpr const char* kSettings = "Settings";
constexpr const char* kSeparatorKey = "CombineColumnSeparator";
constexpr const char* kHeader = "CombinedColumns";

// Closes the status display whenever Produce leaves after showing it, by a return or by an
// exception.
struct StatusGuard {
  ~StatusGuard() { CurrentUi().StatusClose(); }
};

}  // namespace

frmCombineColumns::frmCombineColumns() : Form("frmCombineColumns", "Combine Columns") {
  AddControl(ControlKind::Label, "lblColumns").SetCaption("Columns");
  AddControl(ControlKind::ListBox, "lstColumns").SetMultiSelect(true);
  AddControl(ControlKind::CommandButton, "cmdAdd").SetCaption("Add >");
  AddControl(ControlKind::CommandButton, "cmdRemove").SetCaption("< Remove");
  AddControl(ControlKind::Label, "lblCols").SetCaption("Columns To Combine");
  AddControl(ControlKind::ListBox, "lstCols").SetToolTip("The columns to combine, in order (cmdAdd fills it)");
  AddControl(ControlKind::CommandButton, "cmdMoveUp").SetCaption("Move Up");
  AddControl(ControlKind::CommandButton, "cmdMoveDown").SetCaption("Move Down");
  AddControl(ControlKind::Label, "lblSeparator").SetCaption("Separator");
  AddControl(ControlKind::TextBox, "txtSeparator").SetToolTip("Written between the values (any text, blanks included)");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddSettingsButton();
  AddAction("cmdAdd_Click", [this] { cmdAdd_Click(); });
  AddAction("cmdRemove_Click", [this] { cmdRemove_Click(); });
  AddAction("lstColumns_DblClick", [this] { cmdAdd_Click(); });
  AddAction("lstCols_DblClick", [this] { cmdRemove_Click(); });
  AddAction("cmdMoveUp_Click", [this] { cmdMoveUp_Click(); });
  AddAction("cmdMoveDown_Click", [this] { cmdMoveDown_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

bool frmCombineColumns::Initialize() {
  // schema_ is a member, so Produce later reuses the workbook and sheet that this call found.
  if (!schema_.Init()) return false;  // the schema has told the user why
  Control& list = Get("lstColumns");
  list.Clear();
  for (std::int32_t c = 1; c <= schema_.nDataCols(); ++c) {
    // Each item carries its column: two headers may read alike.
    list.AddItem(schema_.ColumnName(c));
    list.SetItemData(list.ListCount() - 1, c);
  }
  Get("lstCols").Clear();
  Get("txtSeparator").SetText(modPerUser::GetUserSetting(kSettings, kSeparatorKey, ","));
  return true;
}

void frmCombineColumns::cmdAdd_Click() {
  Control& from = Get("lstColumns");
  Control& to = Get("lstCols");
  std::vector<int> chosen;
  for (int i = 0; i < from.ListCount(); ++i) {
    if (from.Selected(i)) chosen.push_back(i);
  }
  // A double click chooses the item under the pointer only.
  if (chosen.empty() && from.ListIndex() >= 0) chosen.push_back(from.ListIndex());
  // Nothing here checks lstCols first, so the same column can be added more than once.
  for (int i : chosen) {
    to.AddItem(from.List(i));
    to.SetItemData(to.ListCount() - 1, from.ItemData(i));
    // Setting ListIndex on each add leaves the last added item chosen.
    to.SetListIndex(to.ListCount() - 1);
  }
  from.SelectAll(false);
}

void frmCombineColumns::cmdRemove_Click() {
  Control& to = Get("lstCols");
  const int i = to.ListIndex();
  if (i < 0) return;
  to.RemoveItem(i);
  // The choice moves to the row that took the removed one's place, or to the new last row:
  // removing index 2 of three selects index 1.
  if (to.ListCount() > 0) to.SetListIndex(std::min(i, to.ListCount() - 1));
}

void frmCombineColumns::Move(int by) {
  Control& to = Get("lstCols");
  const int i = to.ListIndex();
  const int j = i + by;
  // A move past either end, or with nothing chosen, does nothing.
  if (i < 0 || j < 0 || j >= to.ListCount()) return;
  const std::string text = to.List(i);
  const long data = to.ItemData(i);
  // Removing first and inserting at j places the item at j in the final list: A, B, C with C moved
  // up gives remove C, then A, B, then A, C, B.
  to.RemoveItem(i);
  to.AddItem(text, j);
  to.SetItemData(j, data);
  to.SetListIndex(j);
}

void frmCombineColumns::cmdMoveUp_Click() { Move(-1); }
void frmCombineColumns::cmdMoveDown_Click() { Move(1); }

void frmCombineColumns::EmitControlLines(ScriptBuffer& buffer) const {
  // The chosen columns are the list's items, in order, each with its column's position.
  for (const auto& c : Controls()) {
    // Every other control is written the usual way. lstCols is rebuilt with Clear and AddItem
    // lines carrying each item's position, so a replay restores the positions and not just the
    // names.
    if (c->Name() != "lstCols") EmitControlLine(buffer, *c);
  }
  const Control& list = Get("lstCols");
  buffer.WriteLine("Frm.lstCols.Clear");
  for (int i = 0; i < list.ListCount(); ++i) {
    buffer.WriteLine("Frm.lstCols.AddItem " + ScriptString(list.List(i)));
    buffer.WriteLine("Frm.lstCols.ItemData(" + std::to_string(i) + ") = " + std::to_string(list.ItemData(i)));
  }
  if (list.ListIndex() >= 0) buffer.WriteLine("Frm.lstCols.ListIndex = " + std::to_string(list.ListIndex()));
}

void frmCombineColumns::cmdDone_Click() {
  try {
    Log("Begin: frmCombineColumns.cmdDone_Click");
    const bool done = Produce();
    Log({"End: frmCombineColumns.cmdDone_Click ", done ? "True" : "False"});
    if (!done) return;
    std::vector<RequiredColumn> needed;
    const Control& list = Get("lstCols");
    for (int i = 0; i < list.ListCount(); ++i) {
      // Required columns are taken from the item data only after Produce has succeeded.
      AddRequiredColumn(needed, static_cast<std::int32_t>(list.ItemData(i)), schema_);
    }
    RecordMacroStep(needed);
    Unload();
  } catch (const std::exception& e) {
    CurrentUi().StatusClose();
    Log({"*** Error: frmCombineColumns.cmdDone_Click ", e.what()});
    ShowMessage(Msg(1318, "The columns could not be combined: ") + e.what());
  }
}

bool frmCombineColumns::Produce() {
  // Reset first, so a refused or failed run reports no created column.
  created_ = 0;
  if (!schema_.IsSheetOpen()) {
    ShowMessage(Msg(1313, "A required worksheet has been closed"));
    return false;
  }
  const Control& list = Get("lstCols");
  if (list.ListCount() == 0) {
    ShowMessage(Msg(1314, "You did not select an item."));
    return false;
  }
  const std::string separator = Get("txtSeparator").Text();
  // The sheet may have changed while the dialog was open: each column must still be where the
  // list found it.
  if (!schema_.Init(schema_.WorkbookName(), schema_.SheetName(), false, true)) {
    ShowMessage(Msg(1313, "A required worksheet has been closed"));
    return false;
  }
  std::vector<std::int32_t> columns;
  std::vector<std::string> names;
  for (int i = 0; i < list.ListCount(); ++i) {
    const auto c = static_cast<std::int32_t>(list.ItemData(i));
    // An entry is accepted only if its stored position is in range and the header there still
    // reads as listed. For example, "Price" stored as column 3 is rejected once column 3 reads
    // "Cost".
    if (c < 1 || c > schema_.nDataCols() || schema_.ColumnName(c) != list.List(i)) {
      ShowMessage(Msg(1319, "The column is no longer in the worksheet: ") + list.List(i));
      return false;
    }
    columns.push_back(c);
    names.push_back(list.List(i));
  }
  // Saved once validation passes, even if the user later cancels the run.
  modPerUser::SaveUserSetting(kSettings, kSeparatorKey, separator);

  Ui& ui = CurrentUi();
  StatusGuard statusGuard;
  ui.StatusShow(Msg(1315, "Processing..."));
  const std::int32_t lastRow = schema_.LastRow();
  std::vector<Block> values;
  // Row 1 holds the headers, so data starts at row 2; with lastRow below 2 nothing is read and
  // rows comes out 0.
  if (lastRow >= 2) {
    for (std::int32_t c : columns) values.push_back(schema_.ColumnValues(c, 2, lastRow));
  }

  const std::string title = Msg(1316, "Combining...");
  // With lastRow 101 there are 100 rows; row r of each block is sheet row r + 1.
  const std::int32_t rows = values.empty() ? 0 : lastRow - 1;
  const int every = modPerUser::StatusFrequency(rows);
  Block combined(rows, 1);
  std::int32_t done = 0;
  bool cancelled = false;
  for (std::int32_t r = 1; r <= rows; ++r) {
    if (ui.StatusCancelRequested()) {
      cancelled = true;
      Log("frmCombineColumns: cancelled by the user; the rows done so far are kept");
      break;
    }
    // A text that reads as a number, a date or a formula must arrive as the same text.
    combined(r, 1) = CellInput(Variant(CombineRow(values, r, separator)));
    done = r;
    // Progress is shown every few rows, as StatusFrequency decides; row 50 of 200 shows 25
    // percent.
    if (r % every == 0) {
      ui.StatusShow(title, std::to_string(r) + " / " + std::to_string(rows),
                    static_cast<int>(Int(static_cast<double>(r) * 100.0 / static_cast<double>(rows))));
    }
  }

  // A cancel before any row was finished leaves the sheet untouched.
  if (cancelled && done == 0) return false;
  std::string columnList;
  for (const std::string& n : names) columnList += (columnList.empty() ? "" : ", ") + n;
  const std::string comment =
      DescriptionText(Msg(1310, "Combine Columns"), {Msg(1311, "Separator: ") + separator, Msg(1312, "Columns: ") + columnList});
  try {
    // The column is created even when there are no data rows; it then has only its header and
    // comment.
    const std::int32_t col = schema_.CreateColumn(kHeader, -1, comment);
    created_ = col;
    host::Worksheet& sheet = *schema_.Worksheet();
    if (done > 0) {
      // Shrinking to the finished rows means a cancelled run writes sheet rows 2 through done + 1
      // only.
      combined.Resize(done, 1);
      sheet.SetValues(host::Area{2, col, done + 1, col}, combined);
      sheet.AutoFitColumns(host::Area::Columns(col, col));
    }
  } catch (const host::HostError& e) {
    ShowMessage(Msg(1317, "The combined column could not be written: ") + e.what());
    return false;
  }
  // A cancel after some rows keeps the written column but returns false, so no macro step is
  // recorded and the dialog stays open.
  return !cancelled;
}

}  // namespace tf
