#pragma once
// Collects cells found column by column (SpecialCells, visible cells ...) into few rectangles:
// runs of rows per column, joined across neighbouring columns that have the same run. The
// result is ordered by first row, then first column, as the host lists areas.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "addin/host/Area.h"

namespace tf::embedded {

class AreaBuilder {
 public:
  // Adds rows row1..row2 of a column. Columns come in ascending order; runs of one column
  // in ascending order and not overlapping.
  void Add(std::int32_t col, std::int32_t row1, std::int32_t row2);
  std::vector<host::Area> Finish();

 private:
  void CloseBefore(std::int32_t col);
  std::map<std::pair<std::int32_t, std::int32_t>, host::Area> open_;
  std::vector<host::Area> done_;
};

}  // namespace tf::embedded
