#pragma once
// The Workbook Navigator: the active workbook's sheets with their used ranges and visibility,
// and its defined names, with a way to go to one. A tool window: Go To keeps it open, Done
// goes and closes; Done with nothing chosen shows the listing as a message (what the command
// line prints).
//
// Controls, in dialog order:
//   lstSheets   the worksheets (items: the sheet names)
//   grdSheets   Sheet | Used Range | Rows | Columns | Visible
//   lstNames    the defined names
//   grdNames    Name | Refers To
//   cmdGoTo, cmdRefresh, cmdDone, cmdCancel

#include <string>

#include "addin/Form.h"

namespace tf {

class frmNavigator : public Form {
 public:
  frmNavigator();
  ~frmNavigator() override;

  bool Initialize() override;
  void cmdGoTo_Click();
  void cmdRefresh_Click() { Fill(); }
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // The listing as text, one line per sheet and per name.
  std::string Listing() const;

 private:
  bool Fill();
  bool GoTo();
};

}  // namespace tf
