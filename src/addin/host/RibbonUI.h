#pragma once
// The host's ribbon as the add-in sees it: the control a callback is about, and the ribbon
// object handed to the add-in when its ribbon is loaded, which refreshes controls (the host
// then asks the add-in's callbacks again for their content, state and pictures).

#include <string>

namespace tf::host {

// The control of a ribbon callback (IRibbonControl): its id and tag as the markup gives them.
struct RibbonControl {
  std::string id;
  std::string tag;
};

class RibbonUI {
 public:
  virtual ~RibbonUI() = default;
  virtual void Invalidate() = 0;                             // every control
  virtual void InvalidateControl(const std::string& id) = 0;  // one control
};

}  // namespace tf::host
