/*
 * Drives a dialog the way a command line does. SetControlByText takes one "NAME=VALUE" or
 * "NAME(index)=VALUE" text and sets that control as a user could. When it cannot, it throws
 * ControlError with a message naming the dialog, the control and what would be accepted. Dialog()
 * builds the fixture each test starts from. DescribeForm renders the same controls as aligned text
 * with their values, their choices and the buttons that can be pressed. An optional spelling
 * function gives list and combo items a second chance to match.
 */
#include <gtest/gtest.h>

#include "addin/Form.h"
#include "addin/FormDriver.h"
#include "base/Text.h"

namespace tf {
namespace {

// The fixture holds one control of each kind the driver handles: a checkbox-style list with only
// Tax (index 2) selected, a drop-down list combo, a two-member option array in one group, a date
// picker, and the cmdDone button whose click action makes it pressable.
std::shared_ptr<Form> Dialog() {
  auto f = std::make_shared<Form>("frmTest", "Test");
  f->AddControl(ControlKind::CheckBox, "chkOutliers").SetCaption("Outliers");
  f->AddControl(ControlKind::TextBox, "txtOutliers");
  Control& lst = f->AddControl(ControlKind::ListBox, "lstColumns");
  lst.SetStyle(kListStyleCheckBox);
  lst.SetItems({"Amount", "Net", "Tax"});
  lst.SetSelected(2, true);
  Control& cmb = f->AddControl(ControlKind::ComboBox, "cmbPSortCol");
  cmb.SetStyle(kComboStyleDropDownList);
  cmb.SetItems({"None", "Region"});
  f->AddControl(ControlKind::OptionButton, "Option1", 0).SetGroup("g");
  f->AddControl(ControlKind::OptionButton, "Option1", 1).SetGroup("g");
  f->AddControl(ControlKind::DTPicker, "dtpFrom");
  f->AddControl(ControlKind::CommandButton, "cmdDone");
  f->AddAction("cmdDone_Click", [] {});
  return f;
}

// A list value is a comma-separated set matched without regard to case, and it replaces the whole
// selection. The date text becomes the number 45322.0 that the picker holds.
TEST(FormDriver, SetsControlsFromText) {
  auto f = Dialog();
  SetControlByText(*f, "chkOutliers=1");
  SetControlByText(*f, "txtOutliers=2.5");
  SetControlByText(*f, "lstColumns=amount, Net");
  SetControlByText(*f, "cmbPSortCol=region");
  SetControlByText(*f, "Option1(1)=True");
  SetControlByText(*f, "dtpFrom=1/31/2024");
  EXPECT_TRUE(f->Get("chkOutliers").Checked());
  EXPECT_EQ(f->Get("txtOutliers").Text(), "2.5");
  EXPECT_EQ(f->Get("lstColumns").SelectedItems(), (std::vector<std::string>{"Amount", "Net"}));  // Tax cleared
  EXPECT_EQ(f->Get("cmbPSortCol").Text(), "Region");
  EXPECT_TRUE(f->Get("Option1", 1).Checked());
  EXPECT_EQ(f->Get("dtpFrom").Value().Number(), 45322.0);
  // Checking member 0 after member 1 shows the option group keeps only one member checked.
  SetControlByText(*f, "Option1(0)=true");
  EXPECT_FALSE(f->Get("Option1", 1).Checked());
  // An empty list value clears every selection rather than being refused.
  SetControlByText(*f, "lstColumns=");
  EXPECT_EQ(f->Get("lstColumns").SelectedCount(), 0);
  SetControlByText(*f, "txtOutliers=a=b");  // only the first "=" separates
  EXPECT_EQ(f->Get("txtOutliers").Text(), "a=b");

  // A second spelling of list items ("Re gion" as a header shows it): tried only where the
  // text is no item, and never for what a free-text box takes as typed.
  const ItemSpelling noBlanks = [](std::string_view t) { return ReplaceAll(t, " ", ""); };
  // "Re gion" is no item of the combo, so the spelling is tried: with its blanks removed it reads
  // as "Region".
  SetControlByText(*f, "cmbPSortCol=Re gion", noBlanks);
  EXPECT_EQ(f->Get("cmbPSortCol").Text(), "Region");
  // Each list item is tried on its own. "A mount" needs the spelling, "Tax" matches as written,
  // and together they replace the earlier selection.
  SetControlByText(*f, "lstColumns=A mount,Tax", noBlanks);
  EXPECT_EQ(f->Get("lstColumns").SelectedItems(), (std::vector<std::string>{"Amount", "Tax"}));
  SetControlByText(*f, "txtOutliers=a b", noBlanks);
  EXPECT_EQ(f->Get("txtOutliers").Text(), "a b");
  EXPECT_THROW(SetControlByText(*f, "cmbPSortCol=Re gion"), ControlError);  // without it
}

// Every bad assignment must throw ControlError with exactly the listed message. A case that is
// accepted is reported by name through ADD_FAILURE, and the loop goes on to the next case.
TEST(FormDriver, RefusesWhatAUserCouldNotDoAndNamesIt) {
  auto f = Dialog();
  struct Case {
    const char* assignment;
    const char* message;
  };
  const Case cases[] = {
      {"chkMissing=1", "dialog frmTest has no control chkMissing"},
      {"Option1=True", "Option1 of frmTest is a control array: name a member, Option1(0) to Option1(1)"},
      {"cmdDone=1", "cmdDone of frmTest is a button: press it with --press cmdDone"},
      // A refused value lists the choices.
      {"cmbPSortCol=Vendor", "\"Vendor\" is not an item of cmbPSortCol in frmTest (items: None, Region)"},
      {"lstColumns=Amount,Gross", "\"Gross\" is not an item of lstColumns in frmTest (items: Amount, Net, Tax)"},
      {"chkOutliers=maybe", "invalid value \"maybe\" for CheckBox chkOutliers in frmTest (use True or False)"},
      {"txtOutliers", "\"txtOutliers\" is not CONTROL=VALUE"},
      {"Option1(x)=True", "\"Option1(x)\" is not a control name (use name or name(index))"},
  };
  for (const Case& c : cases) {
    try {
      SetControlByText(*f, c.assignment);
      ADD_FAILURE() << c.assignment << " was accepted";
    } catch (const ControlError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.assignment;
    }
  }
  // The bad list item left the list as it was.
  EXPECT_EQ(f->Get("lstColumns").SelectedItems(), std::vector<std::string>{"Tax"});
}

// Names and kinds are padded into columns. A check box shows its 0/1 value and its caption, lists
// and combos show their quoted text and choices, an unchecked option shows False, and a button
// shows "[press]" in place of a value.
TEST(FormDriver, DescribesControlsWithValuesAndChoices) {
  auto f = Dialog();
  SetControlByText(*f, "cmbPSortCol=Region");
  const std::string text = DescribeForm(*f);
  EXPECT_NE(text.find("frmTest \"Test\"\n"), std::string::npos);
  EXPECT_NE(text.find("chkOutliers  CheckBox       = 0  (Outliers)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cmbPSortCol  ComboBox       = \"Region\"  choices: None, Region\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lstColumns   ListBox        = \"Tax\"  choices: Amount, Net, Tax\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Option1(1)   OptionButton   = False\n"), std::string::npos) << text;
  EXPECT_NE(text.find("cmdDone      CommandButton  [press]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("main action: cmdDone_Click\n"), std::string::npos);
}

}  // namespace
}  // namespace tf
