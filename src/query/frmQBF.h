#pragma once
// Query By Formula ("Query By Formula", or "Tag By Formula" in tagging mode): a formula is
// calculated for every data row in a temporary column "QBFtemp" (references relative to the
// first data row, as in "=F2>5000"); the rows where it is TRUE are copied to a new sheet
// ("Query From <sheet>") and/or tagged. The temporary column is removed however the query ends.
//
// Controls: txtCriteria (the formula), cmdCellRef (inserts a cell's address: "Click on"),
// cmdBuildCriteria (opens frmBuildCriteria), chkHighlightRows, chkCopyRows, cmdDone, cmdCancel,
// cmdSettings. The last formula is kept in preferences section "Settings", key "QBFCriteria".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmQBF : public Form {
 public:
  frmQBF();
  ~frmQBF() override;

  bool bTag = false;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdCellRef_Click();
  void cmdBuildCriteria_Click();
  std::string SettingsTitle() const override { return bTag ? "QBFTag" : "QBF"; }

  // The formula's value for every data row (flags by sheet row), calculated in a temporary
  // column that is removed before this returns or throws. Empty text in `problem` when it ran.
  // With showProgress the calculation shows its progress and stops at the user's cancel
  // (`cancelled` set, no row flagged).
  static std::vector<bool> EvaluateRows(clsWorksheetSchema& schema, const std::string& formula, std::string& problem,
                                        bool showProgress = false, bool* cancelled = nullptr);

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
};

}  // namespace tf
