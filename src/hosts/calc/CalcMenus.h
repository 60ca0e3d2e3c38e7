#pragma once
// The add-in's menus in Calc's own menu bar and toolbars. The extension's Addons.xcu shows the
// menus of the program folder as they are when it is installed; once the add-in rebuilds its
// menus (Reset, a change of language) they are written into the spreadsheet module's UI
// configuration instead, from the controls the add-in made in its command bars: its pop-ups on
// the menu bar become menus of Calc's menu bar, its toolbars custom toolbars, every item
// dispatching "tallyframe:COMMANDLINE". The static entries of Addons.xcu are then removed from
// the user's configuration, so the menu is not shown twice.

#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/uno/XComponentContext.hpp>

#include "addin/host/CommandBarControl.h"
#include "addin/host/CommandBars.h"

namespace tf::calc {

class CalcMenus {
 public:
  explicit CalcMenus(css::uno::Reference<css::uno::XComponentContext> context);

  // Called once the add-in has built its menus: when an earlier session wrote them into the
  // office, they are written again as they are now; otherwise the extension's static menus
  // stand for them until the add-in rebuilds.
  void Start(host::CommandBars& bars);
  // Called after each command: writes the menus when the add-in rebuilt them since the last
  // look. True when written; throws HostError when the office refused.
  bool Update(host::CommandBars& bars);
  // Writes the menus now.
  void Publish(host::CommandBars& bars);

  // The names the office knows them by.
  static constexpr const char* kModule = "com.sun.star.sheet.SpreadsheetDocument";
  static constexpr const char* kMenuBar = "private:resource/menubar/menubar";
  static constexpr const char* kMenuUrlPrefix = "vnd.openoffice.org:TallyframeMenu";
  static constexpr const char* kToolbarPrefix = "private:resource/toolbar/custom_toolbar_tallyframe";

 private:
  // The add-in's top-level controls: on the menu bar, then on each of its own toolbars.
  std::vector<host::CommandBarControlPtr> TopControls(host::CommandBars& bars) const;
  bool Rebuilt(host::CommandBars& bars) const;
  void Remember(host::CommandBars& bars);

  css::uno::Reference<css::uno::XComponentContext> context_;
  std::vector<std::weak_ptr<host::CommandBarControl>> seen_;
  bool started_ = false;
};

}  // namespace tf::calc
