#pragma once
// The sample dialog: random records, a monetary-unit (PPS) sample and the evaluation of an
// audited monetary-unit sample, one tab each (optTab 0, 1, 2); cmdDone runs the chosen tab.
//
// Controls, in dialog order:
//   optTab(0..2)            Random Sample / Monetary Unit (PPS) Sample / Monetary Unit Sample Evaluation
//   txtNoItems, txtLow, txtHigh, txtSeed, cmdCalculateRS (opens frmRSPlan)
//   cmbColumns (value column), txtSI, cmdCalculate (opens frmMUSPlan), txtMUSSeed,
//   optMUSTy(0) fixed interval / optMUSTy(1) cell selection
//   cmbBVCol, cmbAVCol, txtEvalSI, cmbRisks
//   chkAppendOutputToSheet, cmdDone, cmdCancel
// The monetary-unit choices are remembered in preferences section "MUS" ("SamplingIndex",
// "SamplingInterval", "EvalSamplingInterval", "Risk").

#include <memory>
#include <vector>

#include "addin/Form.h"
#include "addin/ScriptEmission.h"

namespace tf {

class clsWorksheetSchema;

class frmRandomSample : public Form {
 public:
  static constexpr int kRandomTab = 0;
  static constexpr int kMUSTab = 1;
  static constexpr int kEvaluationTab = 2;

  frmRandomSample();
  ~frmRandomSample() override;

  bool Initialize() override;
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  void cmdCalculate_Click();
  void cmdCalculateRS_Click();
  std::string SettingsTitle() const override { return "Sample"; }

 private:
  int Tab() const;
  bool RandomRecords();
  bool MonetaryUnitSample();
  bool Evaluation();
  // The column of a combo's chosen item, checked against the sheet; 0 (told) when gone.
  std::int32_t ChosenColumn(const char* combo);
  void OpenPlan(const char* key);

  std::unique_ptr<clsWorksheetSchema> schema_;
  std::vector<RequiredColumn> needed_;
};

}  // namespace tf
