#pragma once
// The status form a macro may show (Tallyframe.FormLoad("Status")): two message lines and a
// percentage, updated by Tallyframe.StatusForm and drawn by the program's status display.
//
// Controls: lblMessage1, lblMessage2.

#include "addin/Form.h"

namespace tf {

class frmStatus : public Form {
 public:
  frmStatus();
};

}  // namespace tf
