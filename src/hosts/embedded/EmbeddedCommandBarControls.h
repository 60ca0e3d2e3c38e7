#pragma once
// The controls of one of the engine's command bars or pop-ups, in order on screen.

#include <memory>
#include <string>
#include <vector>

#include "addin/host/CommandBarControls.h"

namespace tf::embedded {

class CommandBarEventRouter;
class EmbeddedCommandBarControl;

class EmbeddedCommandBarControls final : public host::CommandBarControls,
                                         public std::enable_shared_from_this<EmbeddedCommandBarControls> {
 public:
  // owner names the bar or pop-up in messages ("the command bar \"Cell\"").
  EmbeddedCommandBarControls(std::string owner, std::weak_ptr<CommandBarEventRouter> router);

  // ---- host::CommandBarControls ----
  std::int32_t Count() const override;
  host::CommandBarControlPtr Item(std::int32_t index) const override;
  host::CommandBarControlPtr Find(const std::string& caption) const override;
  host::CommandBarControlPtr Add(host::ControlType type, std::int32_t before = 0) override;

  // ---- For the engine ----
  // One of the host's own controls, at the end.
  std::shared_ptr<EmbeddedCommandBarControl> AddBuiltIn(host::ControlType type, std::int32_t id,
                                                        const std::string& caption, bool beginGroup = false);
  const std::vector<std::shared_ptr<EmbeddedCommandBarControl>>& Items() const { return items_; }
  // Position from 1 (0 when the control is not here).
  std::int32_t IndexOf(const EmbeddedCommandBarControl* control) const;
  void Remove(const EmbeddedCommandBarControl* control);
  // The owner was deleted: every control goes, and nothing can be added any more.
  void MarkDeleted();
  const std::string& Owner() const { return owner_; }

 private:
  std::shared_ptr<EmbeddedCommandBarControl> Insert(host::ControlType type, std::int32_t id, bool builtIn,
                                                    std::int32_t before);
  std::string owner_;
  std::weak_ptr<CommandBarEventRouter> router_;
  std::vector<std::shared_ptr<EmbeddedCommandBarControl>> items_;
  bool exists_ = true;
};

// A caption without its accelerator marks, in lower case: the key controls are found by.
std::string CaptionKey(const std::string& caption);

}  // namespace tf::embedded
