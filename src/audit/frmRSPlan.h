#pragma once
// The attribute-sampling plan: the sample size for an expected error rate, a tolerable
// deviation rate and a risk, and the upper error limit for each number of errors found.
//
// Controls, in dialog order:
//   txtEER (expected error rate, percent), txtTDR (tolerable deviation rate, percent),
//   cmbRisks ("1%" ... "20%")
//   txtSampleSize, txtMaxDeviations   the results
//   grdResults   "# of Errors", "Beta Risk", "Upper Error Limit", one row per number of errors
//   txtErrors    the number of errors of the chosen grid row (empty: the expected deviations)
//   lblConclusion  the sentence for the chosen row (SelectRow)
//   cmdCalculate, cmdExcel (the plan on a new sheet "Sample Size"), cmdPrint
//   (the dialog as shown, as text on a new sheet), cmdDone
// The inputs are remembered in preferences section "RS". Opened from the sample dialog (its
// opener), Done hands the sample size to the opener's txtNoItems.

#include <optional>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "audit/AttributePlan.h"

namespace tf {

class frmRSPlan : public Form {
 public:
  struct Plan {
    double expectedPercent = 0;
    double tolerablePercent = 0;
    double risk = 5;
    int sampleSize = 0;
    int maxDeviations = 0;
    std::vector<AttributePlanRow> rows;
  };

  frmRSPlan();

  // The plan of the typed rates (percents), or the message that refuses them.
  static std::optional<std::string> Compute(const std::string& expected, const std::string& tolerable, double risk,
                                            Plan& plan);
  // The sentence shown for a row of the plan.
  static std::string Conclusion(const AttributePlanRow& row, double risk);
  // The grid row a typed number of errors chooses (empty: the expected deviations); nothing
  // when it is not a row of the plan. ErrorsRefused tells the rows there are.
  static std::optional<int> ErrorsOf(const std::string& text, const Plan& plan);
  static std::string ErrorsRefused(const Plan& plan);
  // A rate as the grid shows it ("0.0300"; "> 0.2500" above the candidates).
  static std::string RateText(const std::optional<double>& rate);

  bool Initialize() override;
  void cmdCalculate_Click();
  void cmdExcel_Click();
  // The plan as shown, as text on a new output sheet.
  void cmdPrint_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  // Chooses row `errors` of the grid: its sentence goes to lblConclusion, its number to
  // txtErrors.
  void SelectRow(int errors);
  std::string SettingsTitle() const override { return "Attribute Sampling Plan"; }

  const std::optional<Plan>& Result() const { return plan_; }

 private:
  bool Calculate(bool record);
  std::optional<Plan> plan_;
  bool choosing_ = false;  // SelectRow is writing txtErrors
};

}  // namespace tf
