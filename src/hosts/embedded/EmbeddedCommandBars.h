#pragma once
// The engine's command bars (Application.CommandBars): the host's own bars, with their usual
// controls, and the toolbars add-ins make. The host's bars are:
//   "Worksheet Menu Bar"  the menu bar: &File, &Edit, &View, &Insert, F&ormat, &Tools, &Data,
//                          &Window, &Help
//   "Standard", "Formatting"  toolbars
//   "Cell", "Column", "Row"   the context menus of cells, column headings and row headings
// Front ends perform a control with its Execute (a click, or a combo box's change).

#include <memory>
#include <string>
#include <vector>

#include "addin/host/CommandBars.h"

namespace tf::embedded {

class CommandBarEventRouter;
class EmbeddedCommandBar;

class EmbeddedCommandBars final : public host::CommandBars {
 public:
  EmbeddedCommandBars();
  ~EmbeddedCommandBars() override;
  EmbeddedCommandBars(const EmbeddedCommandBars&) = delete;
  EmbeddedCommandBars& operator=(const EmbeddedCommandBars&) = delete;

  // ---- host::CommandBars ----
  std::int32_t Count() const override;
  host::CommandBarPtr Item(std::int32_t index) const override;
  host::CommandBarPtr Item(const std::string& name) const override;
  host::CommandBarPtr Find(const std::string& name) const override;
  host::CommandBarPtr Add(const std::string& name, host::BarPosition position = host::BarPosition::Top) override;
  std::vector<host::CommandBarControlPtr> FindControls(const std::string& tag) const override;
  host::CommandBarControlPtr FindControl(const std::string& tag) const override;

  // ---- For the engine ----
  void Remove(const EmbeddedCommandBar* bar);

 private:
  std::shared_ptr<EmbeddedCommandBar> AddBar(const std::string& name, host::BarPosition position, bool builtIn);
  void AddBuiltInBars();

  std::shared_ptr<CommandBarEventRouter> router_;
  std::vector<std::shared_ptr<EmbeddedCommandBar>> bars_;
};

}  // namespace tf::embedded
