#pragma once
// What the dispatcher asks of the menus: the recent-commands list, the check marks of check-box
// items, the current sheet, and rebuilding the menus. The menu subsystem implements it and
// installs it with SetMenuEvents when it builds the menus; while none is installed (a program
// without menus, a test of the dispatcher alone) the dispatcher skips these steps.
//
// Every call works on the resource object in force (gState().resources), which the "Reset"
// command replaces between UnloadAllMenus and LoadAllMenus.

#include <string>

#include "addin/host/Worksheet.h"

namespace tf {

class MenuEvents {
 public:
  virtual ~MenuEvents() = default;

  // Records a command in the recent-commands list and refreshes its pop-up.
  virtual void UpdateRecentMenuPopup(const std::string& caption, const std::string& param) = 0;
  // Toggles the check mark of item number `item` (1-based, file order) of the menu `menu`;
  // an unknown menu or item, or an item that is not a check-box item, is ignored.
  virtual void CheckMenuItem(const std::string& menu, int item) = 0;
  // Sets every check-box item from the state of the window and the tool windows.
  virtual void UpdateCheckboxMenus() = 0;
  // Makes the sheet the current sheet (the old one becomes the previous sheet).
  virtual void SetCurrentSheet(const host::WorksheetPtr& sheet) = 0;
  // Removes every control the program made; builds all menus of the resource object in force.
  virtual void UnloadAllMenus() = 0;
  virtual void LoadAllMenus() = 0;
  // Asks the ribbon to read a control again (its pressed state, its dynamic content).
  virtual void InvalidateRibbonControl(const std::string& id) {}
  // The host's command bars and their controls as text (a development aid).
  virtual std::string ListCommandBars() { return std::string(); }
};

// The menus in force, or nullptr. The caller keeps the object alive while it is installed.
MenuEvents* TheMenuEvents();
void SetMenuEvents(MenuEvents* events);

}  // namespace tf
