#pragma once
// A command bar of the engine: one of the host's own bars (the menu bar, the standard
// toolbars, the cell, column and row menus) or a toolbar an add-in made.

#include <memory>
#include <string>

#include "addin/host/CommandBar.h"

namespace tf::embedded {

class CommandBarEventRouter;
class EmbeddedCommandBarControls;
class EmbeddedCommandBars;

class EmbeddedCommandBar final : public host::CommandBar, public std::enable_shared_from_this<EmbeddedCommandBar> {
 public:
  EmbeddedCommandBar(std::string name, host::BarPosition position, bool builtIn, std::weak_ptr<CommandBarEventRouter> router,
                     EmbeddedCommandBars* owner);
  ~EmbeddedCommandBar() override;

  // ---- host::CommandBar ----
  std::string Name() const override;
  bool BuiltIn() const override;
  bool Exists() const override { return exists_; }
  void Delete() override;
  bool Visible() const override;
  void SetVisible(bool on) override;
  host::BarPosition Position() const override;
  void SetPosition(host::BarPosition position) override;
  host::CommandBarControls& Controls() override;

  // ---- For the engine ----
  EmbeddedCommandBarControls& Items() { return *controls_; }
  const EmbeddedCommandBarControls& Items() const { return *controls_; }
  // The bars are going away with the application: the owner is forgotten.
  void MarkDeleted();

 private:
  void CheckExists() const;
  std::string name_;
  host::BarPosition position_;
  bool builtIn_;
  bool exists_ = true;
  bool visible_;
  std::shared_ptr<EmbeddedCommandBarControls> controls_;
  EmbeddedCommandBars* owner_;
};

}  // namespace tf::embedded
