/*
 * Records where a selected unit falls; with a running total of 1,250, a hit at 1,100 and an amount
 * of 300, the excess is 150 and the target is 150.
 */
#include "audit/clsMUSHit.h"

namespace tf {

void clsMUSHit::Hit(std::int32_t originalRow, double accumulatedValue, double hitPoint, double value,
                    double cellLowerBound, double cellUpperBound) {
  OriginalRow = originalRow;
  AccumulatedValue = accumulatedValue;
  HitPoint = hitPoint;
  Value = value;
  ExcessValue = accumulatedValue - hitPoint;
  TargetValue = value - ExcessValue;
  CellLowerBound = cellLowerBound;
  CellUpperBound = cellUpperBound;
}

}  // namespace tf
