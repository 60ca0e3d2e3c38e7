// tallyframe menus [--menu NAME] [--icons] [--bars]
//
// Builds the program's menus from the resource file as the add-in does at connection (the
// preferences decide the main menu's place, whether the toolbar is made and whether the
// context menus are) and prints them as a tree: one line per control, nested pop-ups indented,
// a line of dashes where a separator is drawn, "[x]" / "[ ]" before a check-box item, and the
// command line a click dispatches at the right. Hidden controls (the event sources) are left
// out; "(disabled)" marks a control that cannot be clicked yet.
//
//   --menu NAME  only that menu ("MainMenu", "ShortCutToolbarMenu", "CellMenu", "ColumnMenu")
//   --icons      the host icon number after each caption ("#226")
//   --bars       every command bar of the host with all its controls, the program's among them
//
// Exit status: 0 printed; 2 usage error (an unknown option or menu); 3 the resource file could
// not be read (or the settings file is not a file).

#include <cstdio>
#include <iostream>
#include <string>

#include "AppSession.h"
#include "Commands.h"
#include "addin/ProgramState.h"
#include "commands/ProgramStart.h"
#include "addin/host/CommandBars.h"
#include "base/Text.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "resources/clsMenu.h"
#include "resources/clsResources.h"

namespace tf::app {

namespace {

constexpr const char* kUsage =
    "usage: tallyframe menus [--menu NAME] [--icons] [--bars]\n"
    "  Prints the program's menus as a tree, in the language of the preferences, with the\n"
    "  command line each item runs (tallyframe run BOOK COMMANDLINE runs it).\n"
    "  --menu NAME  only that menu (MainMenu, ShortCutToolbarMenu, CellMenu, ColumnMenu)\n"
    "  --icons      show the icon number of each control\n"
    "  --bars       every command bar of the host with all its controls\n"
    "  The resource file that cannot be read ends with status 3.\n";

constexpr std::size_t kCommandColumn = 52;

struct Options {
  std::string menu;
  bool icons = false;
  bool bars = false;
};

void PrintControl(host::CommandBarControl& c, int depth, const Options& o, std::string& out) {
  if (!c.Visible()) return;
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  if (c.BeginGroup()) out += indent + "----\n";
  std::string line = indent;
  const bool isButton = c.Type() == host::ControlType::Button;
  const std::string param = c.Parameter();
  if (isButton && param.rfind("check,", 0) == 0) line += c.FaceId() == host::kFaceIdCheckMark ? "[x] " : "[ ] ";
  line += c.Caption();
  if (c.Type() == host::ControlType::ComboBox) line += " (combo box)";
  if (o.icons && isButton && c.FaceId() != 0 && c.FaceId() != host::kFaceIdCheckMark) line += " #" + std::to_string(c.FaceId());
  if (!c.Enabled()) line += " (disabled)";
  if (!param.empty()) {
    // Aligned by characters, not bytes: French captions hold letters of two bytes.
    const std::size_t width = CharCount(line);
    line += width + 2 <= kCommandColumn ? std::string(kCommandColumn - width, ' ') : std::string("  ");
    line += param;
  }
  out += line + "\n";
  if (c.Type() == host::ControlType::Popup) {
    host::CommandBarControls& children = c.Controls();
    for (std::int32_t i = 1; i <= children.Count(); ++i) PrintControl(*children.Item(i), depth + 1, o, out);
  }
}

std::string MenuTree(const clsMenu& menu, const Options& o) {
  std::string out = menu.name + ": ";
  if (!menu.bAttached) {
    if (menu.bToolbar) return out + "toolbar \"" + menu.AnchorMenu + "\" not made (the preference Toolbar is off)\n";
    return out + "not attached (the preference ExtendedMenus is off, or its command bar is missing)\n";
  }
  const host::CommandBarPtr bar = menu.AnchorBar();
  if (menu.bToolbar) {
    out += "toolbar \"" + bar->Name() + "\"\n";
  } else {
    out += "in \"" + bar->Name() + "\"" + (menu.AnchorSubMenu.empty() ? "" : " before \"" + menu.AnchorSubMenu + "\"") + "\n";
  }
  for (const clsMenuItem* item : menu.TopLevelItems) {
    if (item->Control && item->Control->Exists()) PrintControl(*item->Control, 1, o, out);
  }
  return out;
}

std::string BarsTree(host::CommandBars& bars, const Options& o) {
  std::string out;
  for (std::int32_t i = 1; i <= bars.Count(); ++i) {
    host::CommandBarPtr bar = bars.Item(i);
    out += bar->Name() + (bar->BuiltIn() ? "" : " (toolbar of the program)") + "\n";
    host::CommandBarControls& controls = bar->Controls();
    for (std::int32_t k = 1; k <= controls.Count(); ++k) PrintControl(*controls.Item(k), 1, o, out);
  }
  return out;
}

int Usage(const std::string& problem) { return UsageError(kMenusSubcommand, problem); }

int RunMenus(const Args& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--menu") {
      if (i + 1 >= args.size()) return Usage("--menu needs a menu name");
      o.menu = args[++i];
    } else if (a == "--icons") {
      o.icons = true;
    } else if (a == "--bars") {
      o.bars = true;
    } else if (a == "--help" || a == "-h") {
      return PrintUsage(kMenusSubcommand);
    } else {
      return Usage("unknown argument " + a);
    }
  }

  AppSession session("menus", {});
  if (!session.Started()) return kExitFile;
  embedded::EmbeddedApplication* app = &session.App();
  const std::shared_ptr<clsResources> resources = gState().resources;
  if (!resources || !resources->Loaded()) {
    std::cerr << "tallyframe menus: the resource file " << ResourceFilePath() << " could not be read\n";
    return kExitFile;
  }
  if (!o.menu.empty() && !resources->FindMenu(o.menu)) {
    std::string names;
    for (const auto& [name, menu] : resources->MenuList()) names += (names.empty() ? "" : ", ") + name;
    return Usage("there is no menu \"" + o.menu + "\" (the menus are " + names + ")");
  }
  resources->LoadAllMenus();
  std::string out;
  if (o.bars) {
    out = BarsTree(app->CommandBars(), o);
  } else {
    for (const auto& [name, menu] : resources->MenuList()) {
      if (o.menu.empty() || EqualsNoCase(name, o.menu)) out += (out.empty() ? "" : "\n") + MenuTree(*menu, o);
    }
  }
  std::cout << out;
  resources->UnloadAllMenus();
  return kExitOk;
}

}  // namespace

const Subcommand kMenusSubcommand = {"menus", "print the program's menus as a tree", kUsage, RunMenus};

}  // namespace tf::app
