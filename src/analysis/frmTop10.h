#pragma once
// The Top and Bottom Items command: the N rows with the largest or smallest values of one
// numeric column, over the sheet or within each group of up to two group columns, on a new
// sheet "Top <N> From <sheet>" / "Bottom <N> From <sheet>" (or appended to a chosen sheet).
//
// Controls, in dialog order:
//   cmbTSortCol              the ranked column (numeric columns only)
//   optPrimarySort(0), (1)   Top (largest first) / Bottom (smallest first)
//   cmbPSortCol, cmbSSortCol the group columns ("None" for none)
//   txtTop10                 N, 1 to 1000
//   chkAppendOutputToSheet   append to an existing sheet the user picks
//   cmdDone, cmdCancel

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmTop10 : public Form {
 public:
  frmTop10();
  ~frmTop10() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;  // the columns of the last run, for its recorded step
};

}  // namespace tf
