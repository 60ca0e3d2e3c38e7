#pragma once
// Approximate Column Match: two columns of the active sheet compared row by row; each ticked
// measure adds a column filled with it: "DistanceMatch" (the Levenshtein distance),
// "LeftToRightMatch", "RightToLeftMatch" (the match factors), all on the normalised texts.
//
// Controls: lstColumns (tick exactly two), chkDistance "Levenshtein &distance", chkL2r
// "&Left-to-right scan", chkR2l "&Right-to-left scan", cmdSettings, cmdDone, cmdCancel.

#include <memory>
#include <string>

#include "addin/Form.h"

namespace tf {

class clsWorksheetSchema;

class frmApproxColumnMatch : public Form {
 public:
  frmApproxColumnMatch();
  ~frmApproxColumnMatch() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  std::string SettingsTitle() const override { return "Approximate Column Match"; }

 private:
  bool Produce();
  std::unique_ptr<clsWorksheetSchema> schema_;
};

}  // namespace tf
