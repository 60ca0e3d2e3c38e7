#pragma once
// Range.FormatConditions: the conditional-format rules that apply to a range's cells. Add
// gives the new rule, whose format (font, fill, borders) is set through FormatCondition.

#include <cstdint>
#include <string>

#include "addin/host/FormatCondition.h"
#include "addin/host/Range.h"

namespace tf::host {

class FormatConditions {
 public:
  explicit FormatConditions(Range range) : range_(std::move(range)) {}

  // Rules whose cells meet the range.
  std::int32_t Count() const;
  // Removes the range's cells from every rule; a rule left without cells goes.
  void Delete() const;
  // A rule over the range: type Expression with a formula ("=$C2=\"+\""), or CellValue with
  // an operator and one or two formulas.
  FormatCondition Add(FormatConditionType type, FormatConditionOperator op, const std::string& formula1,
                      const std::string& formula2 = std::string()) const;

 private:
  Range range_;
};


}  // namespace tf::host
