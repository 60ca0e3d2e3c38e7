/*
 * Sorts the active sheet's table by the key levels of SortKeyControls, either in place or into a
 * copy on a new sheet that keeps the keys plus the ticked columns. Initialize lists every column
 * both in the key controls and in a check-box list whose items carry their 1-based column
 * positions. The new-sheet flag is read from the "Sort" section and defaults to on. cmdDone_Click
 * checks the keys and, for a copy, the ticked columns; it then saves the flag, sorts, and records
 * a macro step naming the columns it needs. SortToNewSheet copies, re-reads, sorts and trims the
 * copy, deleting it and rethrowing on any host error.
 */
#include "table/frmSort.h"

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "resources/modLanguage.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
#include "table/RequiredColumns.h"
#include "table/SortKeyControls.h"
#include "table/TableHost.h"
#include "table/clsColumns.h"
#include "table/clsSortColumns.h"

namespace tf {

namespace {
constexpr const char* kSection = "Sort";
}

frmSort::frmSort() : Form("frmSort", "Sort To New Sheet") {
  SortKeyControls::Add(*this);
  Control& list = AddControl(ControlKind::ListBox, "lstColumns");
  list.SetStyle(kListStyleCheckBox);
  AddControl(ControlKind::CommandButton, "cmdCheckAll").SetCaption("Check All");
  AddControl(ControlKind::CommandButton, "cmdCheckNone").SetCaption("Check None");
  AddControl(ControlKind::CheckBox, "chkNewSheet").SetCaption("Output to a new sheet");
  AddSettingsButton();
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
  AddAction("cmdCheckAll_Click", [this] { cmdCheckAll_Click(); });
  AddAction("cmdCheckNone_Click", [this] { cmdCheckNone_Click(); });
}

bool frmSort::Initialize() {
  if (!schema_.Init()) return false;
  std::vector<std::string> names;
  // Columns are 1-based, so names[i] holds column i + 1, which the item data set below relies on.
  for (std::int32_t c = 1; c <= schema_.ColumnCount(); ++c) names.push_back(schema_.ColumnName(c));
  SortKeyControls::Fill(*this, names);
  Control& list = Get("lstColumns");
  list.SetItems(names);
  // Each item carries its column: two headers may read alike ("Amount", "amount", or blank
  // headers whose "ColumnX" names change as columns are deleted).
  for (int i = 0; i < list.ListCount(); ++i) list.SetItemData(i, i + 1);
  // Every column starts ticked.
  list.SelectAll(true);
  const bool newSheet = modPerUser::ReadFlag(modPerUser::GetUserSetting(kSection, "NewSheet", "1"));
  Get("chkNewSheet").SetValue(Variant(newSheet ? kChecked : kUnchecked));
  return true;
}

void frmSort::cmdCheckAll_Click() { Get("lstColumns").SelectAll(true); }

void frmSort::cmdCheckNone_Click() { Get("lstColumns").SelectAll(false); }

void frmSort::cmdDone_Click() {
  if (!schema_.IsSheetOpen()) {
    ShowMessage("A required worksheet has been closed");
    return;
  }
  clsSortColumns keys;
  // Read fills keys or returns the problem; when there is a problem, nothing is saved or sorted.
  if (const std::optional<std::string> problem = SortKeyControls::Read(*this, schema_, keys)) {
    ShowMessage(*problem);
    return;
  }
  const bool newSheet = Get("chkNewSheet").Checked();
  clsColumns carried;
  if (newSheet) {
    // Only a copy carries columns over; sorting in place keeps every column.
    if (const std::optional<std::string> problem = TickedColumns(carried)) {
      ShowMessage(*problem);
      return;
    }
    bool other = false;
    // The loop stops at the first ticked column that is not a key. With keys on 2 and 3, ticking
    // {2, 3} is refused, while ticking {2, 3, 5} passes.
    for (std::int32_t i = 1; i <= carried.Count() && !other; ++i) other = keys.IsKey(carried.ColumnNo(i)) == 0;
    if (!other) {
      ShowMessage(Msg(2860, "You must select at least one non-group column to carry over"));
      return;
    }
  }
  // The flag is saved only after every check has passed, and before sorting, so it stays saved
  // even if the sort then fails.
  modPerUser::SaveUserSetting(kSection, "NewSheet", modPerUser::FlagText(newSheet));
  try {
    if (newSheet) {
      // A false return leaves the dialog open with no macro step recorded.
      if (!SortToNewSheet(keys, carried)) return;
    } else {
      schema_.Sort(keys);
    }
  } catch (const host::HostError& e) {
    Log({"*** Error: frmSort.cmdDone_Click: ", e.what()});
    CurrentUi().StatusClose();
    ShowMessage("An error occurred while sorting " + schema_.SheetName() + ": " + e.what());
    return;
  }
  std::vector<RequiredColumn> needed;
  // The key columns are always required, but the ticked columns only for a copy, because an
  // in-place sort ignores the list.
  AddRequiredColumns(needed, keys, schema_);
  if (newSheet) AddRequiredColumns(needed, carried, schema_);
  RecordMacroStep(needed);
  Unload();
}

std::optional<std::string> frmSort::TickedColumns(clsColumns& columns) const {
  const Control& list = Get("lstColumns");
  for (int i = 0; i < list.ListCount(); ++i) {
    if (!list.Selected(i)) continue;
    // ItemData holds the 1-based column position set in Initialize.
    const auto col = static_cast<std::int32_t>(list.ItemData(i));
    // The sheet may have changed since the list was filled: the item must still name its column.
    if (col < 1 || schema_.ColumnName(col) != list.List(i)) {
      return "The column " + list.List(i) + " is not in the worksheet " + schema_.SheetName() + ".";
    }
    columns.Add(col);
  }
  return std::nullopt;
}

bool frmSort::SortToNewSheet(clsSortColumns& keys, const clsColumns& carried) {
  // The source name is taken before the output sheet is chosen, for use in the description.
  const std::string sourceName = schema_.SheetName();
  // The listed columns besides the keys, for the description.
  clsColumns others;
  for (std::int32_t i = 1; i <= carried.Count(); ++i) {
    if (keys.IsKey(carried.ColumnNo(i)) == 0) others.Add(carried.ColumnNo(i));
  }
  // Both lists are built from the source schema before copying, so they show the source's headers.
  const std::string keyList = keys.FieldList(",", schema_);
  const std::string columnList = others.FieldList(",", schema_);

  const std::string outputName = schema_.SelectSheet(Msg(2321, "Sorted"));
  // An empty name means no output sheet was chosen; false is returned without a message.
  if (outputName.empty()) return false;
  host::WorksheetPtr output = CurrentOutputWorksheet();
  if (!output) return false;
  // A sort that fails half way must not leave a sheet that looks like its result.
  const auto discard = [&] {
    CurrentUi().StatusClose();
    try {
      output->Delete();
    } catch (const host::HostError& e) {
      Log({"*** Error: frmSort: the unfinished output sheet stays: ", e.what()});
    }
  };
  try {
    CurrentUi().StatusShow(Msg(2322, "Generating Sorted Output Sheet"));
    schema_.CopySheet(output, false, true, false, false, true);

    clsWorksheetSchema copy;
    // The copy must have the source's column count, so that the positions held by keys, carried
    // and drop point to the same columns in the copy.
    const bool same = copy.Init(output->Parent()->Name(), output->Name(), false, true) &&
                      copy.ColumnCount() == schema_.ColumnCount();
    if (!same) {
      discard();
      ShowMessage("The sorted copy " + outputName + " could not be read as a table.");
      return false;
    }
    // The copy has the source's columns in the source's order: the keys and the ticked columns
    // keep their positions until the others are deleted, all at once, by position.
    copy.Sort(keys);
    // Source with 5 columns, key 2, ticked {2, 4}: drop becomes {1, 3, 5}.
    std::vector<std::int32_t> drop;
    for (std::int32_t c = 1; c <= schema_.ColumnCount(); ++c) {
      if (keys.IsKey(c) == 0 && carried.IsColumn(c) == 0) drop.push_back(c);
    }
    copy.DeleteColumnsAt(drop);
  } catch (const host::HostError&) {
    discard();
    throw;
  }

  // The A1 comment puts a title, the source sheet, the keys and the carried non-key columns on
  // separate lines.
  const std::string comment = "Tallyframe" + Msg(2323, " Sort") + "\n" + Msg(1789, "From ") + sourceName + "\n" +
                              Msg(1795, "Group By ") + keyList + "\n" + Msg(2324, "Include Columns ") + columnList;
  AddCellComment(output->Cell(1, 1), comment);
  // The output's top-left cell is selected before the status is closed.
  HostApp().Goto("R1C1", true);
  CurrentUi().StatusClose();
  return true;
}

}  // namespace tf
