/*
 * Input helpers shared by the sampling dialogs. Numbers are trimmed before parsing, and infinite
 * ones are refused. The risk list is filled from the clsMUS risk levels and read back against the
 * same texts, so any entry in the list maps back to its risk.
 */
#include "audit/SamplingInputs.h"

#include <cmath>
#include <string>

#include "addin/Control.h"
#include "audit/clsMUS.h"
#include "base/Convert.h"
#include "base/Text.h"

namespace tf {

std::optional<double> FiniteNumber(std::string_view text) {
  std::optional<double> d = ParseNumber(Trim(text));
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

void AddRiskChoices(Control& list) {
  for (int i = 1; i <= clsMUS::kRiskLevels; ++i) list.AddItem(GeneralNumberText(clsMUS::RiskLevel(i)) + "%");
}

std::optional<double> RiskOfChoice(std::string_view text) {
  const std::string trimmed = Trim(text);
  for (int i = 1; i <= clsMUS::kRiskLevels; ++i) {
    // The text must match exactly what AddRiskChoices wrote, so a variant such as "5 %" gives
    // nothing.
    if (trimmed == GeneralNumberText(clsMUS::RiskLevel(i)) + "%") return clsMUS::RiskLevel(i);
  }
  return std::nullopt;
}

}  // namespace tf
