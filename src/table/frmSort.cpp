#include "table/frmSort.h"

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "resources/Messages.h"
#include "table/CellComment.h"
#include "table/OutputSheet.h"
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
  for (std::int32_t c = 1; c <= schema_.ColumnCount(); ++c) names.push_back(schema_.ColumnName(c));
  SortKeyControls::Fill(*this, names);
  Get("lstColumns").SetItems(names);
  Get("lstColumns").SelectAll(true);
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
  if (const std::optional<std::string> problem = SortKeyControls::Read(*this, schema_, keys)) {
    ShowMessage(*problem);
    return;
  }
  const bool newSheet = Get("chkNewSheet").Checked();
  if (newSheet) {
    // Only a copy carries columns over; sorting in place keeps every column.
    const Control& list = Get("lstColumns");
    bool carried = false;
    for (int i = 0; i < list.ListCount() && !carried; ++i) {
      carried = list.Selected(i) && keys.IsKey(schema_.ColumnNumber(list.List(i))) == 0;
    }
    if (!carried) {
      ShowMessage(Msg(2860, "You must select at least one non-group column to carry over"));
      return;
    }
  }
  modPerUser::SaveUserSetting(kSection, "NewSheet", modPerUser::FlagText(newSheet));
  try {
    if (newSheet) {
      if (!SortToNewSheet(keys)) return;
    } else {
      schema_.Sort(keys);
    }
  } catch (const host::HostError& e) {
    Log({"*** Error: frmSort.cmdDone_Click: ", e.what()});
    CurrentUi().StatusClose();
    ShowMessage("An error occurred while sorting " + schema_.SheetName() + ": " + e.what());
    return;
  }
  Unload();
}

bool frmSort::SortToNewSheet(clsSortColumns& keys) {
  const std::string sourceName = schema_.SheetName();
  clsColumns carried;
  carried.AddColumnsFromListBox(Get("lstColumns"), schema_);
  // The listed columns besides the keys, for the description.
  clsColumns others;
  for (std::int32_t i = 1; i <= carried.Count(); ++i) {
    if (keys.IsKey(carried.ColumnNo(i)) == 0) others.Add(carried.ColumnNo(i));
  }
  const std::string keyList = keys.FieldList(",", schema_);
  const std::string columnList = others.FieldList(",", schema_);

  const std::string outputName = schema_.SelectSheet(Msg(2321, "Sorted"));
  if (outputName.empty()) return false;
  host::WorksheetPtr output = CurrentOutputWorksheet();
  if (!output) return false;
  CurrentUi().StatusShow(Msg(2322, "Generating Sorted Output Sheet"));
  schema_.CopySheet(output, false, true, false, false, true);

  clsWorksheetSchema copy;
  if (!copy.Init(output->Parent()->Name(), output->Name(), false, true)) {
    CurrentUi().StatusClose();
    ShowMessage("The sorted copy " + output->Name() + " could not be read as a table.");
    return false;
  }
  // The copy has the source's columns in the source's order.
  copy.Sort(keys);
  std::vector<std::string> drop;
  for (std::int32_t c = 1; c <= schema_.ColumnCount(); ++c) {
    if (keys.IsKey(c) == 0 && carried.IsColumn(c) == 0) drop.push_back(schema_.ColumnName(c));
  }
  for (const std::string& name : drop) copy.DeleteColumn(name);

  const std::string comment = "Tallyframe" + Msg(2323, " Sort") + "\n" + Msg(1789, "From ") + sourceName + "\n" +
                              Msg(1795, "Group By ") + keyList + "\n" + Msg(2324, "Include Columns ") + columnList;
  AddCellComment(output->Cell(1, 1), comment);
  HostApp().Goto("R1C1", true);
  CurrentUi().StatusClose();
  return true;
}

}  // namespace tf
