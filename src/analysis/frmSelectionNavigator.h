#pragma once
// The Selection Navigator: the active sheet's selection — its address, areas, size — and
// quick statistics of its values (count, sum, average, smallest, largest of the numbers; the
// count of texts and blanks), with a way to go to one of its areas. A tool window: Go To keeps
// it open; Done shows the summary as a message (what the command line prints) and closes.
//
// Controls, in dialog order:
//   lblAddress, lblSize, lblStats   the summary
//   lstAreas                        the selection's areas
//   cmdGoTo, cmdRefresh, cmdDone, cmdCancel

#include <string>

#include "addin/Form.h"

namespace tf {

class frmSelectionNavigator : public Form {
 public:
  frmSelectionNavigator();
  ~frmSelectionNavigator() override;

  bool Initialize() override;
  void cmdGoTo_Click();
  void cmdRefresh_Click() { Fill(); }
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  std::string Summary() const;

 private:
  bool Fill();
};

}  // namespace tf
