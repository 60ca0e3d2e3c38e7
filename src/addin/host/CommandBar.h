#pragma once
// A command bar of the host: the menu bar, a toolbar, or a context menu (the cell menu "Cell",
// the column menu "Column" ...). The host's own bars cannot be deleted.

#include <cstdint>
#include <memory>
#include <string>

#include "addin/host/CommandBarControls.h"
#include "addin/host/CommandBarTypes.h"

namespace tf::host {

class CommandBar {
 public:
  virtual ~CommandBar() = default;

  virtual std::string Name() const = 0;
  virtual bool BuiltIn() const = 0;
  virtual bool Exists() const = 0;
  // Removes a bar an add-in made (with its controls); HostError for a built-in bar.
  virtual void Delete() = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool on) = 0;
  virtual BarPosition Position() const = 0;
  virtual void SetPosition(BarPosition position) = 0;
  virtual CommandBarControls& Controls() = 0;
};

using CommandBarPtr = std::shared_ptr<CommandBar>;

}  // namespace tf::host
