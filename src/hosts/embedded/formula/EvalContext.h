#pragma once
// Where a formula is being evaluated: the cells it reads and the cell it sits in.

#include <cstdint>

#include "hosts/embedded/formula/CellSource.h"

namespace tf::formula {

struct EvalContext {
  const CellSource* source = nullptr;
  int sheet = -1;
  std::int32_t row = 1;
  std::int32_t col = 1;
};

}  // namespace tf::formula
