/*
 * Forwards one format property to the worksheet, naming the rule by its stored index.
 */
#include "addin/host/FormatCondition.h"

namespace tf::host {

void FormatCondition::SetFormat(StyleProperty property, const Variant& value, BorderIndex edge) const {
  sheet_->SetFormatConditionStyle(index_, property, value, edge);
}

}  // namespace tf::host
