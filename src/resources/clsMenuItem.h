#pragma once
// One item line of a menu section: a button, a pop-up holding the items below it, or a combo
// box, with its caption, command line and icon, its place in the menu's tree and, once the
// menu is attached, its control in the host.

#include <string>
#include <vector>

#include "addin/host/CommandBarControl.h"

namespace tf {

class clsMenuItem {
 public:
  std::string name;     // key in the menu's items ("sort1", or "3menu" for item 3 without a name)
  std::string Caption;  // as shown, without a leading "-"
  std::string Param;    // the command line ("check,<menu>,<n>,<command>" for a check-box item)
  int Level = 1;        // 1 for a top-level item
  bool bPopup = false;
  bool bCombo = false;
  bool bButton = false;
  bool bSepar = false;  // a separator line is drawn before it
  bool bCheck = false;  // a check-box item
  bool bChecked = false;
  int iFaceID = 0;      // host icon number, 0 for none
  clsMenuItem* ParentMenuItem = nullptr;
  int nChildren = 0;
  std::vector<clsMenuItem*> ChildItems;

  int Number = 0;          // position among the menu's items, from 1
  std::string Command;     // the parameter as written (for a check-box item, without "check,...")
  int Indent = 0;          // leading blanks of its line
  host::CommandBarControlPtr Control;  // the host control, while the menu is attached

  // A check-box item toggles its mark and shows it by the control's icon: the check-mark
  // picture when checked, none when not. Other items ignore it.
  void Check();
  // Sets the mark of a check-box item (other items ignore it).
  void SetChecked(bool checked);
  // Removes the item's control from the host (host errors are ignored).
  void Delete();
};

}  // namespace tf
