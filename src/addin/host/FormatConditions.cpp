/*
 * Implements Range.FormatConditions over the range's worksheet. Count and Delete visit every area
 * of the range. Add creates one rule over the first area only and wraps the index the sheet
 * returns in a FormatCondition.
 */
#include "addin/host/FormatConditions.h"

namespace tf::host {

std::int32_t FormatConditions::Count() const {
  std::int32_t n = 0;
  for (const Area& a : range_.Areas()) n += range_.Parent()->FormatConditionCount(a);
  return n;
}

void FormatConditions::Delete() const {
  for (const Area& a : range_.Areas()) range_.Parent()->DeleteFormatConditions(a);
}

FormatCondition FormatConditions::Add(FormatConditionType type, FormatConditionOperator op, const std::string& formula1,
                                      const std::string& formula2) const {
  const std::int32_t index = range_.Parent()->AddFormatCondition(range_.FirstArea(), type, op, formula1, formula2);
  return FormatCondition(range_.Parent(), index);
}

}  // namespace tf::host
