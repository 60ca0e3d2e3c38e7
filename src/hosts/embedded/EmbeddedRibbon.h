#pragma once
// The engine's ribbon object, handed to the add-in when its ribbon is loaded. The engine draws
// no ribbon: it keeps the markup and the refresh requests, which a front end reads to ask the
// add-in's callbacks again (Refreshed tells which controls are due).

#include <string>
#include <vector>

#include "addin/host/RibbonUI.h"

namespace tf::embedded {

class EmbeddedRibbon final : public host::RibbonUI {
 public:
  explicit EmbeddedRibbon(std::string markup = std::string()) : markup_(std::move(markup)) {}

  void Invalidate() override;
  void InvalidateControl(const std::string& id) override;

  const std::string& Markup() const { return markup_; }
  // Whether every control was refreshed since the last TakeRefreshed, and which single ones,
  // each once, in the order first asked.
  bool AllInvalidated() const { return all_; }
  const std::vector<std::string>& Refreshed() const { return refreshed_; }
  bool WasRefreshed(const std::string& id) const;
  // The pending requests, which are then forgotten.
  std::vector<std::string> TakeRefreshed();

 private:
  std::string markup_;
  bool all_ = false;
  std::vector<std::string> refreshed_;
};

}  // namespace tf::embedded
