/*
 * Exercises Form and Control directly. Setting a control in code fires the same named actions
 * ("<control>_Click", "<control>_Change") that a user's action would. Option buttons in one group
 * clear each other. Load and Unload keep the global gState().bNoDialogOpen flag and the lookup of
 * loaded dialogs in step.
 */
#include <gtest/gtest.h>

#include "addin/Form.h"
#include "addin/ProgramState.h"

namespace tf {
namespace {

// Each action appends a tag to *log, so a test can compare the exact order of the events fired.
std::shared_ptr<Form> MakeDialog(std::vector<std::string>* log) {
  auto form = std::make_shared<Form>("frmTest", "Test");
  form->AddControl(ControlKind::CheckBox, "chkOutliers");
  form->AddControl(ControlKind::TextBox, "txtOutliers");
  Control& lst = form->AddControl(ControlKind::ListBox, "lstColumns");
  lst.SetStyle(kListStyleCheckBox);
  lst.SetItems({"Amount", "Net", "Tax"});
  Control& cmb = form->AddControl(ControlKind::ComboBox, "cmbPSortCol");
  cmb.SetStyle(kComboStyleDropDownList);
  cmb.SetItems({"None", "Region", "Vendor"});
  form->AddControl(ControlKind::OptionButton, "Option1", 0).SetGroup("fraOrder");
  form->AddControl(ControlKind::OptionButton, "Option1", 1).SetGroup("fraOrder");
  form->AddControl(ControlKind::CommandButton, "cmdDone");
  form->AddAction("chkOutliers_Click", [log] { log->push_back("chk"); });
  form->AddAction("txtOutliers_Change", [log] { log->push_back("txt"); });
  form->AddAction("cmbPSortCol_Click", [log] { log->push_back("cmb"); });
  form->AddAction("Option1_Click", [log] { log->push_back("opt"); });
  // The done action holds a plain pointer rather than another owner of the form, and it unloads
  // the dialog as its last step.
  form->AddAction("cmdDone_Click", [log, f = form.get()] {
    log->push_back("done");
    f->Unload();
  });
  return form;
}

TEST(Form, SettingControlsFiresTheEventsAUserActionFires) {
  std::vector<std::string> log;
  auto form = MakeDialog(&log);
  // Control names match without regard to case.
  form->Get("CHKOUTLIERS").SetValue(Variant(true));
  form->Get("chkOutliers").SetValue(Variant(1));  // unchanged: no second click
  form->Get("txtOutliers").SetText("2.5");
  // "region" matches the item "Region" without regard to case. The combo takes the item's
  // spelling, moves ListIndex to 1 and fires its click once.
  form->Get("cmbPSortCol").SetText("region");
  EXPECT_EQ(form->Get("cmbPSortCol").Text(), "Region");
  EXPECT_EQ(form->Get("cmbPSortCol").ListIndex(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"chk", "txt", "cmb"}));
  // The drop-down list combo refuses text that is no item, and the check box refuses non-numeric
  // text. Index 3 is past the three list items, and an unknown name throws instead of returning a
  // control.
  EXPECT_THROW(form->Get("cmbPSortCol").SetText("Nowhere"), ControlError);
  EXPECT_THROW(form->Get("chkOutliers").SetValue(Variant("abc")), ControlError);
  EXPECT_THROW(form->Get("lstColumns").Selected(3), ControlError);
  EXPECT_THROW(form->Get("lstMissing"), ControlError);
}

TEST(Form, CheckBoxListsAndOptionGroups) {
  std::vector<std::string> log;
  auto form = MakeDialog(&log);
  Control& lst = form->Get("lstColumns");
  lst.SetSelected(0, true);
  lst.SetSelected(2, true);
  EXPECT_EQ(lst.SelectedCount(), 2);
  EXPECT_EQ(lst.SelectedItems(), (std::vector<std::string>{"Amount", "Tax"}));

  // Checking member 1 of the fraOrder group unchecks member 0. ControlArray then finds both
  // members by a lower-case name.
  form->Get("Option1", 0).SetValue(Variant(true));
  form->Get("Option1", 1).SetValue(Variant(true));
  EXPECT_FALSE(form->Get("Option1", 0).Checked());
  EXPECT_TRUE(form->Get("Option1", 1).Checked());
  EXPECT_EQ(form->ControlArray("option1").size(), 2u);
}

TEST(Form, LoadedDialogsKeepTheNoDialogOpenFlag) {
  std::vector<std::string> log;
  auto form = MakeDialog(&log);
  // This is an ASSERT because the checks after it rely on the flag starting true.
  ASSERT_TRUE(gState().bNoDialogOpen);
  form->Load();
  EXPECT_FALSE(gState().bNoDialogOpen);
  EXPECT_EQ(Form::FindLoaded("FRMTEST"), form);
  // Run("cmdDone") finds cmdDone_Click. Its Unload removes the dialog from the lookup and sets the
  // flag back to true.
  EXPECT_TRUE(form->Run("cmdDone"));  // the button name finds its click action
  EXPECT_FALSE(form->IsLoaded());
  EXPECT_TRUE(gState().bNoDialogOpen);
  EXPECT_EQ(Form::FindLoaded("frmTest"), nullptr);
  EXPECT_FALSE(form->Run("cmdNothing"));
}

TEST(Form, GridTextMatrixKeepsCellsWhenResized) {
  Form form("frmGrid", "Grid");
  Control& grid = form.AddControl(ControlKind::Grid, "grdItems");
  grid.SetCols(2);
  grid.SetRows(2);
  grid.SetTextMatrix(1, 1, "x");
  // Growing the grid from 2 to 3 rows keeps cell (1,1). The rows are then 0 to 2, so row 3 is out
  // of range.
  grid.SetRows(3);
  EXPECT_EQ(grid.TextMatrix(1, 1), "x");
  EXPECT_THROW(grid.TextMatrix(3, 0), ControlError);
}

}  // namespace
}  // namespace tf
