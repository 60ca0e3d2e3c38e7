#include "hosts/embedded/formula/DependencyIndex.h"

#include <algorithm>
#include <limits>

namespace tf::formula {

namespace {
// Blocks wider than this many columns go to the sheet's plain list rather than into every
// column they cover.
constexpr std::int32_t kMaxIndexedColumns = 64;
}  // namespace

void DependencyIndex::Add(std::uint32_t id, std::uint32_t version, const Area& area) {
  SheetIndex& index = sheets_[area.sheet];
  ++size_;
  if (area.Cols() > kMaxIndexedColumns) {
    index.wide.push_back({area, id, version});
    return;
  }
  for (std::int32_t c = area.col1; c <= area.col2; ++c) {
    Column& column = index.columns[c];
    column.items.push_back({area.row1, area.row2, id, version});
    column.sorted = false;
  }
}

void DependencyIndex::Clear() {
  sheets_.clear();
  size_ = 0;
}

void DependencyIndex::Build(Column& column) {
  std::sort(column.items.begin(), column.items.end(),
            [](const Interval& a, const Interval& b) { return a.row1 < b.row1; });
  std::size_t leaves = 1;
  while (leaves < column.items.size()) leaves *= 2;
  column.leaves = leaves;
  column.maxRow2.assign(2 * leaves, std::numeric_limits<std::int32_t>::min());
  for (std::size_t i = 0; i < column.items.size(); ++i) column.maxRow2[leaves + i] = column.items[i].row2;
  for (std::size_t node = leaves - 1; node >= 1; --node)
    column.maxRow2[node] = std::max(column.maxRow2[2 * node], column.maxRow2[2 * node + 1]);
  column.sorted = true;
}

}  // namespace tf::formula
