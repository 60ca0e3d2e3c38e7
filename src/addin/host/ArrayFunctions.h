#pragma once
// MEDIAN and MODE over numbers already taken from an array, in the array's order: the one
// implementation behind WorksheetFunction's and the group statistics' own.

#include <optional>
#include <vector>

namespace tf::host {

class ArrayFunctions {
 public:
  // The middle number (the mean of the two middle ones for an even count); reorders the
  // numbers; 0 for none.
  static double MedianOf(std::vector<double>& numbers);
  // The most frequent number, the first to reach that frequency when several tie (-0 and 0
  // count as one); nothing when no number occurs twice.
  static std::optional<double> ModeOf(const std::vector<double>& numbers);
};

}  // namespace tf::host
