#pragma once
// The monetary-unit sampling plan: from the population value, the tolerable misstatement
// (materiality) and the expected misstatement to the sampling interval, the basic precision
// and an approximate sample size.
//
// Controls, in dialog order:
//   txtPopulation, txtMateriality, txtExpected, cmbRisks ("1%" ... "20%")
//   txtSamplingInterval, txtBP, txtSampleSize   the results
//   cmdCalculate, cmdExcel (the plan on a new sheet), cmdPrint
//   (the dialog as shown, as text on a new sheet), cmdDone
// Risk, materiality and expected misstatement are remembered in preferences section "MUS".
// Opened from the sample dialog (its opener), Done hands the interval to the opener's txtSI.

#include <optional>
#include <string>

#include "addin/Form.h"

namespace tf {

class frmMUSPlan : public Form {
 public:
  // A calculated plan; the texts as the dialog shows them.
  struct Plan {
    std::optional<double> population;
    double materiality = 0;
    double expected = 0;
    double risk = 5;
    double samplingInterval = 0;
    double basicPrecision = 0;
    double expansionFactor = 0;
    double reliabilityFactor = 0;
    std::string intervalText, precisionText, sampleSizeText;
    bool intervalBelowOne = false;
  };

  frmMUSPlan();

  // The plan of the typed values, or the message that refuses them.
  static std::optional<std::string> Compute(const std::string& population, const std::string& materiality,
                                            const std::string& expected, double risk, Plan& plan);
  // "risk" as the risk list shows it ("5%"); nothing for another text.
  static std::optional<double> RiskOf(const std::string& text);

  bool Initialize() override;
  void cmdCalculate_Click();
  void cmdExcel_Click();
  // The plan as shown, as text on a new output sheet.
  void cmdPrint_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }
  std::string SettingsTitle() const override { return "MUS Plan"; }

  const std::optional<Plan>& Result() const { return plan_; }

 private:
  // record: while a macro is recorded, add the plan's script line.
  bool Calculate(bool record);
  std::optional<Plan> plan_;
};

}  // namespace tf
