#pragma once
// What the sampling dialogs read from their boxes alike: a finite number typed in a box, and
// the risk list ("1%" ... "20%") with the risk it stands for.

#include <optional>
#include <string_view>

namespace tf {

class Control;

// The number in the text (blanks and thousands separators allowed); nothing for a text that
// is no number or an infinite one.
std::optional<double> FiniteNumber(std::string_view text);
// Fills a risk list with the risk levels, "1%" to "20%".
void AddRiskChoices(Control& list);
// The risk percent of a risk list's text ("5%"); nothing for another text.
std::optional<double> RiskOfChoice(std::string_view text);

}  // namespace tf
