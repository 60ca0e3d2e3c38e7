#pragma once
// A menu of the program: one "[menu ...]" section of the resource file, its items as a tree,
// and, once attached, their controls in the host's command bars.
//
// Section syntax (blank lines and lines whose first non-blank character is ";" are skipped;
// every other line has its variables substituted through the table "main"):
//   placement    kind=Bar Name,Control Caption[:further part]
//                kind "toolbar" makes a toolbar of its own named by Bar Name; any other kind
//                goes into the named host bar before the named control. For "MainMenu" the bar
//                and control come from the preference "AnchorMenu" instead.
//   items        caption,parameter,icon,name,check   one per line, numbered from 1
//                Leading blanks give the depth: an item belongs to the nearest item above it
//                with fewer leading blanks. A caption beginning with "-" (not "-$$") has a
//                separator before it. The parameter is the command line; "popup" makes a
//                pop-up of the items below it, "combo" a combo box, "..." repeats the newest
//                recent command. The name (optionally written "name=x") keys the item; without
//                one it is the item number and "menu" ("3menu"). "check" makes a check-box item
//                whose command line becomes "check,<menu>,<number>,<parameter>".
// Every control the menu makes carries the tag "TallyframeMenuTag".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/CommandBar.h"
#include "addin/host/CommandBarControl.h"
#include "resources/KeyedCollection.h"
#include "resources/LocalizableMenu.h"
#include "resources/clsMenuItem.h"

namespace tf {

namespace host {
class Application;
class CommandBarControls;
}  // namespace host

class clsMenuCommandHistory;
class clsResourceVariables;
struct ResourceMenuSection;

class clsMenu : public LocalizableMenu {
 public:
  static constexpr std::string_view kMenuTag = "TallyframeMenuTag";
  // Items nested deeper are not made (the host's menus go no deeper).
  static constexpr int kMaxLevel = 16;

  explicit clsMenu(std::string menuName = std::string());
  ~clsMenu() override;
  clsMenu(const clsMenu&) = delete;
  clsMenu& operator=(const clsMenu&) = delete;

  std::string name;
  int Count = 0;
  KeyedCollection<std::shared_ptr<clsMenuItem>> MenuItems;
  std::string Text;           // the substituted item lines joined by line breaks
  std::string AnchorMenu;     // host bar (for a toolbar: the toolbar's name)
  std::string AnchorSubMenu;  // the control of that bar before which the menu goes
  std::string AnchorPart;     // the placement's further part after ":" (kept, not used)
  std::string AnchorKind;     // the placement's kind ("menu", "popup", "toolbar" ...)
  std::string TopLevelMenuName;
  std::vector<clsMenuItem*> TopLevelItems;
  int nTopLevelItems = 0;
  host::CommandBarPtr barRef;
  host::CommandBarControlPtr btnRef;
  host::CommandBarControlPtr cmbRef;
  bool bToolbar = false;
  bool bAttached = false;

  bool IsMenuItem(std::string_view itemName) const;
  // The item of that name, or of that number (from 1); nullptr when there is none.
  clsMenuItem* Item(std::string_view itemName) const;
  clsMenuItem* ItemAt(int number) const;

  // Deletes the controls inside the pop-up item of that name (nothing when it is not attached).
  void ClearPopup(std::string_view itemName);
  // A pop-up or a button at the end of the pop-up item of that name; nullptr when the item is
  // no attached pop-up or the host refuses.
  host::CommandBarControlPtr AddPopupToMenuItem(std::string_view itemName, const std::string& caption,
                                                bool beginGroup = false);
  host::CommandBarControlPtr AddButtonToMenuItem(std::string_view itemName, const std::string& caption,
                                                 const std::string& param, int faceId = 0, bool beginGroup = false);

  // Makes the menu's controls in the host (see the file's header); removes earlier ones first.
  // False when nothing was made: a toolbar while the preference "Toolbar" is off, or no bar to
  // attach to. Controls the host refuses are left out; the rest are still made.
  bool Attach(host::Application& app, const clsMenuCommandHistory& history);
  // Reads the section's lines (see the file's header); main substitutes variables.
  void Load(const ResourceMenuSection& section, const clsResourceVariables* main);
  // A pop-up or a button in the host bar the menu is attached into, placed where the menu's own
  // top-level controls go (for a toolbar: at its end), or at position `before` when given.
  host::CommandBarControlPtr AddPopup(const std::string& caption, bool beginGroup = false, int before = -1);
  host::CommandBarControlPtr AddButton(const std::string& caption, const std::string& param, int faceId = 0,
                                       bool beginGroup = false, int before = -1);
  // Deletes the program's controls of that caption from the bar the menu is attached into.
  void RemoveButton(std::string_view caption);
  // Recomputes the tree (parents, children, top-level items) from the items' indents.
  void IndexItems();
  // Deletes every control the menu made; the menu is detached.
  void Clear();

  // The pop-up "RecentCommandsPopup" and the items with the parameter "...", from the history.
  void FillRecentCommands(const clsMenuCommandHistory& history);
  void SetLastCommandItems(const clsMenuCommandHistory& history);
  // One line per item: level, caption, command line, icon number and name, separated by tabs.
  std::string Shortcuts() const;

  // The bar the menu is attached into (nullptr while detached).
  host::CommandBarPtr AnchorBar() const { return anchorBar_; }

  // A control tagged as the program's, with its caption, parameter, icon and separator flag.
  static host::CommandBarControlPtr NewControl(host::CommandBarControls& where, host::ControlType type,
                                               const std::string& caption, const std::string& param = std::string(),
                                               int faceId = 0, bool beginGroup = false, int before = 0);

  // ---- LocalizableMenu ----
  std::string MenuName() const override { return name; }
  bool SetItemCaption(std::string_view itemName, std::string_view caption) override;

 private:
  int TopLevelPosition() const;
  void ApplyAcceleratorRule(clsMenuItem& item);

  host::CommandBarPtr anchorBar_;
  std::vector<host::CommandBarControlPtr> extraControls_;  // hidden event sources
};

// A caption that shows a name as written: every "&" doubled, so none marks an accelerator key.
std::string MenuCaptionText(std::string_view text);

}  // namespace tf
