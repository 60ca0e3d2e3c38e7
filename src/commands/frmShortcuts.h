#pragma once
// The Shortcuts window: every command of the program's main menu with the menu it sits in,
// its keys (the underlined letters of its menu path: "Alt+T, A, S") and its command, and a
// way to run one. A tool window: Run keeps it open; Done shows the list as a message (what
// the command line prints) and closes.
//
// Controls, in dialog order:
//   lstCommands    the runnable items, as "Menu > Item"
//   grdShortcuts   Menu | Command | Keys | Runs
//   cmdRun, cmdDone, cmdCancel

#include <string>
#include <vector>

#include "addin/Form.h"

namespace tf {

class frmShortcuts : public Form {
 public:
  struct Item {
    std::string menu;     // the path of the menus above it, "Analysis"
    std::string caption;  // without "&" and "..."
    std::string keys;     // "Alt+T, A, S"; empty when a level has no underlined letter
    std::string commandLine;
  };

  frmShortcuts();
  ~frmShortcuts() override;

  bool Initialize() override;
  void cmdRun_Click();
  void cmdDone_Click();
  void cmdCancel_Click() { Unload(); }

  // The runnable items of a menu listing (clsResources::GetMenuShortcuts: level, caption,
  // command line, ... separated by tabs, one item a line).
  static std::vector<Item> ItemsOf(const std::string& listing);
  std::string Listing() const;

 private:
  std::vector<Item> items_;
};

}  // namespace tf
