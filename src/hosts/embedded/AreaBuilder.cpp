/*
 * Merges per-column row runs into rectangles: open_ holds, by run, the area that may still grow
 * into the next column, and done_ the finished ones.
 */
#include "hosts/embedded/AreaBuilder.h"

#include <algorithm>

namespace tf::embedded {

void AreaBuilder::CloseBefore(std::int32_t col) {
  for (auto it = open_.begin(); it != open_.end();) {
    // An open area whose last column lies before col - 1 can no longer grow and is finished.
    if (it->second.col2 < col - 1) {
      done_.push_back(it->second);
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
}

void AreaBuilder::Add(std::int32_t col, std::int32_t row1, std::int32_t row2) {
  CloseBefore(col);
  auto it = open_.find({row1, row2});
  // Example: rows 2..5 in column 3 and then in column 4 grow one area over columns 3..4.
  if (it != open_.end() && it->second.col2 == col - 1) {
    it->second.col2 = col;
    return;
  }
  if (it != open_.end()) {
    done_.push_back(it->second);
    open_.erase(it);
  }
  open_.emplace(std::make_pair(row1, row2), host::Area{row1, col, row2, col});
}

std::vector<host::Area> AreaBuilder::Finish() {
  for (auto& [key, area] : open_) done_.push_back(area);
  open_.clear();
  std::sort(done_.begin(), done_.end(),
            [](const host::Area& a, const host::Area& b) { return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1; });
  std::vector<host::Area> out;
  out.swap(done_);
  return out;
}

}  // namespace tf::embedded
