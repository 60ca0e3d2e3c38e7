#pragma once
// Application.CommandBars: the host's menus, toolbars and context menus by name.

#include <cstdint>
#include <string>
#include <vector>

#include "addin/host/CommandBar.h"

namespace tf::host {

class CommandBars {
 public:
  virtual ~CommandBars() = default;

  virtual std::int32_t Count() const = 0;
  // By position from 1; HostError 9 outside 1..Count.
  virtual CommandBarPtr Item(std::int32_t index) const = 0;
  // By name without regard to case; HostError 9 when there is none.
  virtual CommandBarPtr Item(const std::string& name) const = 0;
  // By name; nullptr when there is none.
  virtual CommandBarPtr Find(const std::string& name) const = 0;
  // A new, empty toolbar (or a menu bar, or a context menu with Popup); HostError when a bar
  // of that name exists.
  virtual CommandBarPtr Add(const std::string& name, BarPosition position = BarPosition::Top) = 0;
  // Every control carrying the tag, on every bar and inside every pop-up, in bar order and
  // then in order on screen (a pop-up before its contents); empty when none.
  virtual std::vector<CommandBarControlPtr> FindControls(const std::string& tag) const = 0;
  // The first of them, or nullptr.
  virtual CommandBarControlPtr FindControl(const std::string& tag) const = 0;
};

}  // namespace tf::host
