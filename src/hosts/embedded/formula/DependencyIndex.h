#pragma once
// Which formulas read a given cell: every block of cells a formula reads is registered here,
// and a change to some cells asks for the registrations that overlap them. Blocks are kept
// per sheet and column, sorted by first row with a tree of last rows, so that the question
// costs a logarithm plus the answers even when thousands of formulas read overlapping
// ranges of one column. Blocks wider than a few dozen columns sit in a plain list.
//
// Registrations are never removed one by one: each carries the version of its formula at
// the time, and the owner skips answers whose version has moved on (and rebuilds the index
// when too many are stale).

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "hosts/embedded/formula/CellSource.h"

namespace tf::formula {

class DependencyIndex {
 public:
  void Add(std::uint32_t id, std::uint32_t version, const Area& area);
  void Clear();
  std::size_t Size() const { return size_; }

  // Calls found(id, version) for every registered block that overlaps area; a formula may be
  // reported more than once.
  template <class Found>
  void ForEachOverlapping(const Area& area, Found&& found) {
    auto sheet = sheets_.find(area.sheet);
    if (sheet == sheets_.end()) return;
    SheetIndex& index = sheet->second;
    for (auto it = index.columns.lower_bound(area.col1); it != index.columns.end() && it->first <= area.col2; ++it) {
      Column& column = it->second;
      if (!column.sorted) Build(column);
      Query(column, area.row1, area.row2, found);
    }
    for (const Wide& w : index.wide)
      if (w.area.row1 <= area.row2 && w.area.row2 >= area.row1 && w.area.col1 <= area.col2 && w.area.col2 >= area.col1)
        found(w.id, w.version);
  }

 private:
  struct Interval {
    std::int32_t row1;
    std::int32_t row2;
    std::uint32_t id;
    std::uint32_t version;
  };
  struct Column {
    std::vector<Interval> items;      // sorted by row1 once built
    std::vector<std::int32_t> maxRow2;  // a tree over items: the largest row2 below each node
    std::size_t leaves = 0;
    bool sorted = true;
  };
  struct Wide {
    Area area;
    std::uint32_t id;
    std::uint32_t version;
  };
  struct SheetIndex {
    std::map<std::int32_t, Column> columns;
    std::vector<Wide> wide;
  };

  static void Build(Column& column);

  template <class Found>
  static void Query(const Column& column, std::int32_t row1, std::int32_t row2, Found& found) {
    // Items that start at or before row2 ...
    std::size_t lo = 0, hi = column.items.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (column.items[mid].row1 <= row2) lo = mid + 1;
      else hi = mid;
    }
    const std::size_t end = lo;
    if (end == 0) return;
    // ... and end at or after row1, found by walking down the tree where the largest end
    // is large enough.
    struct Span {
      std::size_t node, lo, hi;
    };
    Span stack[64];
    int top = 0;
    stack[top++] = {1, 0, column.leaves};
    while (top > 0) {
      const Span s = stack[--top];
      if (s.lo >= end || column.maxRow2[s.node] < row1) continue;
      if (s.hi - s.lo == 1) {
        const Interval& item = column.items[s.lo];
        found(item.id, item.version);
        continue;
      }
      const std::size_t mid = (s.lo + s.hi) / 2;
      stack[top++] = {2 * s.node + 1, mid, s.hi};
      stack[top++] = {2 * s.node, s.lo, mid};
    }
  }

  std::unordered_map<int, SheetIndex> sheets_;
  std::size_t size_ = 0;
};

}  // namespace tf::formula
