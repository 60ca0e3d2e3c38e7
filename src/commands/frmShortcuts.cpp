#include "commands/frmShortcuts.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "addin/ProgramState.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "commands/Dispatcher.h"
#include "resources/Messages.h"
#include "resources/clsResources.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// A caption as shown: "&&" is an ampersand, a single "&" marks the key; "..." goes.
std::string Shown(const std::string& caption, char* key) {
  std::string out;
  if (key) *key = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      } else if (i + 1 < caption.size() && key && *key == 0) {
        *key = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
      }
      continue;
    }
    out += caption[i];
  }
  if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0) out.resize(out.size() - 3);
  return Trim(out);
}

}  // namespace

frmShortcuts::frmShortcuts() : Form("frmShortcuts", "Shortcuts") {
  // A tool window: commands run while it stays open.
  SetCommandDialog(false);
  AddControl(ControlKind::ListBox, "lstCommands");
  Control& grid = AddControl(ControlKind::Grid, "grdShortcuts");
  grid.SetCols(4);
  AddControl(ControlKind::CommandButton, "cmdRun").SetCaption("Run");
  AddControl(ControlKind::CommandButton, "cmdDone").SetCaption("Done");
  AddControl(ControlKind::CommandButton, "cmdCancel").SetCaption("Cancel");
  AddAction("cmdRun_Click", [this] { cmdRun_Click(); });
  AddAction("cmdDone_Click", [this] { cmdDone_Click(); });
  AddAction("cmdCancel_Click", [this] { cmdCancel_Click(); });
}

frmShortcuts::~frmShortcuts() = default;

std::vector<frmShortcuts::Item> frmShortcuts::ItemsOf(const std::string& listing) {
  std::vector<Item> items;
  std::vector<std::string> path;  // the shown captions of the open menus, by level
  std::vector<char> keys;
  for (const std::string& line : Split(listing, "\n")) {
    const std::vector<std::string> fields = Split(line, "\t");
    if (fields.size() < 3) continue;
    const auto level = static_cast<std::size_t>(std::max(1L, static_cast<long>(LeadingNumber(fields[0]))));
    char key = 0;
    const std::string caption = Shown(fields[1], &key);
    if (caption.empty() || caption == "-" || caption.find_first_not_of('-') == std::string::npos) continue;
    path.resize(level - 1);
    keys.resize(level - 1);
    const std::string command = Trim(fields[2]);
    // A pop-up opens the items below it: it is a menu of the path, no command.
    if (command.empty() || EqualsNoCase(command, "popup")) {
      path.push_back(caption);
      keys.push_back(key);
      continue;
    }
    Item item;
    for (std::size_t i = 1; i < path.size(); ++i) item.menu += (item.menu.empty() ? "" : " > ") + path[i];
    if (item.menu.empty() && !path.empty()) item.menu = path.front();
    item.caption = caption;
    bool allKeys = key != 0;
    std::string typed;
    for (char k : keys) {
      allKeys = allKeys && k != 0;
      typed += (typed.empty() ? "Alt+" : ", ") + std::string(1, k);
    }
    if (allKeys) item.keys = typed + (typed.empty() ? "Alt+" : ", ") + std::string(1, key);
    item.commandLine = command;
    items.push_back(std::move(item));
  }
  return items;
}

bool frmShortcuts::Initialize() {
  try {
    const std::shared_ptr<clsResources> resources = gState().resources;
    items_ = resources ? ItemsOf(resources->GetMenuShortcuts("MainMenu")) : std::vector<Item>();
    if (items_.empty()) {
      ShowMessage(Msg(7570, "The program's menu is not loaded: there are no commands to list."));
      return false;
    }
    Control& list = Get("lstCommands");
    Control& grid = Get("grdShortcuts");
    list.Clear();
    grid.SetRows(static_cast<int>(items_.size()) + 1);
    const char* headers[] = {"Menu", "Command", "Keys", "Runs"};
    for (int c = 0; c < 4; ++c) grid.SetTextMatrix(0, c, Msg(7571 + c, headers[c]));
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      list.AddItem(it.menu.empty() ? it.caption : it.menu + " > " + it.caption);
      const int r = static_cast<int>(i) + 1;
      grid.SetTextMatrix(r, 0, it.menu);
      grid.SetTextMatrix(r, 1, it.caption);
      grid.SetTextMatrix(r, 2, it.keys);
      grid.SetTextMatrix(r, 3, it.commandLine);
    }
    return true;
  } catch (const std::exception& e) {
    ShowMessage(Msg(1632, "The dialog could not be opened: ") + e.what());
    return false;
  }
}

std::string frmShortcuts::Listing() const {
  std::string text;
  for (const Item& it : items_) {
    text += (it.menu.empty() ? it.caption : it.menu + " > " + it.caption) + (it.keys.empty() ? "" : "  [" + it.keys + "]") +
            "  " + it.commandLine + "\n";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

void frmShortcuts::cmdRun_Click() {
  const Control& list = Get("lstCommands");
  if (list.ListIndex() < 0 || static_cast<std::size_t>(list.ListIndex()) >= items_.size()) {
    ShowMessage(Msg(7575, "Choose a command to run."));
    return;
  }
  const Item item = items_[static_cast<std::size_t>(list.ListIndex())];
  // The window is a tool window, no command dialog: the command runs beside it.
  Dispatch(item.commandLine, item.caption);
}

void frmShortcuts::cmdDone_Click() {
  ShowMessage(Listing(), MsgBoxButtons::OK, Caption());
  Unload();
}

}  // namespace tf
