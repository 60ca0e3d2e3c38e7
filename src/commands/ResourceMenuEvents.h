#pragma once
// The menus as the dispatcher sees them (MenuEvents), served by the resource object in force
// (gState().resources), whichever one "Reset" has put there. StartProgram installs it.

#include "addin/MenuEvents.h"

namespace tf {

class ResourceMenuEvents : public MenuEvents {
 public:
  // The one instance of the process.
  static ResourceMenuEvents& Instance();

  void UpdateRecentMenuPopup(const std::string& caption, const std::string& param) override;
  void CheckMenuItem(const std::string& menu, int item) override;
  void UpdateCheckboxMenus() override;
  void SetCurrentSheet(const host::WorksheetPtr& sheet) override;
  void UnloadAllMenus() override;
  void LoadAllMenus() override;
  void InvalidateRibbonControl(const std::string& id) override;
  std::string ListCommandBars() override;
};

}  // namespace tf
