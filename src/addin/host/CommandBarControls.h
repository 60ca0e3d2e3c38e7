#pragma once
// The controls of a command bar or of a pop-up, in their order on screen.

#include <cstdint>
#include <string>

#include "addin/host/CommandBarControl.h"

namespace tf::host {

class CommandBarControls {
 public:
  virtual ~CommandBarControls() = default;

  virtual std::int32_t Count() const = 0;
  // By position from 1; HostError 9 outside 1..Count.
  virtual CommandBarControlPtr Item(std::int32_t index) const = 0;
  // The first control whose caption matches, without regard to case or to the accelerator
  // marks "&" ("Window" finds "&Window"); nullptr when there is none.
  virtual CommandBarControlPtr Find(const std::string& caption) const = 0;
  // A new control of the kind, before the control at position `before` (from 1), or at the
  // end when before is 0 or past the end. Only buttons, pop-ups and combo boxes can be made.
  virtual CommandBarControlPtr Add(ControlType type, std::int32_t before = 0) = 0;
};

}  // namespace tf::host
