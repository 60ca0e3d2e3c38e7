/*
 * Records ribbon refresh requests until a front end collects them: Invalidate sets one flag
 * covering every control, InvalidateControl queues ids without repeats, and TakeRefreshed hands
 * back the queue and resets both.
 */
#include "hosts/embedded/EmbeddedRibbon.h"

#include <algorithm>

namespace tf::embedded {

void EmbeddedRibbon::Invalidate() { all_ = true; }

void EmbeddedRibbon::InvalidateControl(const std::string& id) {
  if (std::find(refreshed_.begin(), refreshed_.end(), id) == refreshed_.end()) refreshed_.push_back(id);
}

bool EmbeddedRibbon::WasRefreshed(const std::string& id) const {
  return all_ || std::find(refreshed_.begin(), refreshed_.end(), id) != refreshed_.end();
}

std::vector<std::string> EmbeddedRibbon::TakeRefreshed() {
  std::vector<std::string> out = std::move(refreshed_);
  // A moved-from vector is valid but unspecified, so clear guarantees the queue starts empty
  // again.
  refreshed_.clear();
  all_ = false;
  return out;
}

}  // namespace tf::embedded
