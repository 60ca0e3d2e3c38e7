#pragma once
// Equality classes of a column's cells as the commands compare values (base/Compare.h): two
// cells share a class exactly when CompareValues finds them equal. Numbers, dates, booleans
// (-1/0) and empty cells (0) by magnitude; texts without regard to case (or normalised); error
// values by their code. Grouping then compares small integers instead of values.

#include <cstdint>
#include <vector>

#include "base/TypedColumn.h"

namespace tf {

class ValueClasses {
 public:
  // One class per cell of the column.
  static std::vector<std::uint32_t> Of(const TypedColumn& column, bool normaliseText);
};

}  // namespace tf
