#pragma once
// One selected monetary unit of a monetary-unit sample: the item it fell in and where the
// unit lies in the running total of the sampled column.

#include <cstdint>

namespace tf {

class clsMUSHit {
 public:
  // Fills the hit; the excess and target values follow from the others.
  void Hit(std::int32_t originalRow, double accumulatedValue, double hitPoint, double value, double cellLowerBound,
           double cellUpperBound);

  std::int32_t OriginalRow = 0;   // the sheet row of the item
  double AccumulatedValue = 0;    // the running total through the item
  double HitPoint = 0;            // the selected monetary unit
  double Value = 0;               // the item's amount
  double ExcessValue = 0;         // AccumulatedValue - HitPoint
  double TargetValue = 0;         // Value - ExcessValue: the units of the item up to the hit
  double CellLowerBound = 0;
  double CellUpperBound = 0;
};

}  // namespace tf
