#include "commands/ProgramCommands.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/MenuEvents.h"
#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "commands/CommandLine.h"
#include "commands/Dispatcher.h"
#include "commands/DirectActions.h"
#include "commands/ProgramStart.h"
#include "commands/UpdateCheck.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Path.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "table/TableHost.h"

namespace tf {

namespace {

// Long enough for a version file on a slow line, short enough that a dead address (or the
// check at start-up) never keeps the user waiting.
constexpr int kUpdateTimeoutMs = 3000;

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::string Substitute(std::string_view text) {
  if (gState().resources) return gState().resources->SubstituteVariables(text);
  return std::string(text);
}

bool Open(const std::string& target) {
  if (CurrentUi().ShellOpen(target)) return true;
  ShowMessage("Unable to open " + target);
  return false;
}

// The open tool windows, by key.
std::map<std::string, std::shared_ptr<Form>>& ToolWindows() {
  static std::map<std::string, std::shared_ptr<Form>> windows;
  return windows;
}

void BringDialogsToFront() {
  for (const auto& f : Form::LoadedForms()) {
    if (f != gState().brandingWindow) f->Show();
  }
}

void AfterToolWindow() {
  if (MenuEvents* menus = TheMenuEvents()) menus->UpdateCheckboxMenus();
}

void RefreshRibbon(const char* id) {
  if (MenuEvents* menus = TheMenuEvents()) menus->InvalidateRibbonControl(id);
}

bool ToggleToolWindow(std::string_view key) {
  const bool open = !IsToolWindowOpen(key);
  const bool ok = SetToolWindowOpen(key, open);
  AfterToolWindow();
  return ok;
}

bool Reset() {
  MenuEvents* menus = TheMenuEvents();
  if (menus) menus->UnloadAllMenus();
  const bool loaded = LoadResources();
  if (menus) menus->LoadAllMenus();
  if (host::Application* app = gState().application) app->SetScreenUpdating(true);
  Form::UnloadAll();
  ToolWindows().clear();
  return loaded;
}

bool About() {
  if (IsFormRegistered("About")) return ShowForm("About") != nullptr;
  const ProgramState& s = gState();
  ShowMessage("Tallyframe " + std::to_string(s.nVersionMajor) + "." + std::to_string(s.nVersionMinor) + " (build " +
                  std::to_string(s.nBuild) + ")\\nProgram folder: " + s.sProgramFolder + "\\nData folder: " +
                  s.sDataFolder,
              MsgBoxButtons::OK, "About Tallyframe");
  return true;
}

// The help folder of the language in force; a language without help pages of its own gets
// the English ones.
std::string HelpFolder() {
  const std::string folder = gState().sHelpFile;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return folder;
  return PathJoin(gState().sProgramFolder, "tallyHelp");
}

// The page and anchor that hold a topic, from the folder's "topics.txt" ("topic page" lines):
// the help is one page per command family, each command a section of its page.
std::string FindTopic(const std::string& folder, const std::string& topic) {
  std::ifstream in(PathJoin(folder, "topics.txt"));
  std::string line;
  const std::string key = topic.size() > 5 ? topic.substr(0, topic.size() - 5) : topic;  // without ".html"
  while (std::getline(in, line)) {
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos && line.compare(0, blank, key) == 0 && blank == key.size()) {
      return line.substr(blank + 1) + "#" + key;
    }
  }
  return std::string();
}

// "Help Contents" or "Help <page>": the help of this platform is a folder of pages.
bool Help(std::string_view topic) {
  const std::string folder = HelpFolder();
  std::string page;
  if (topic == "Contents") {
    page = "index.html";
  } else if (topic.size() > 5 && topic.substr(topic.size() - 5) == ".html" &&
             topic.find_first_of("/\\") == std::string_view::npos && topic[0] != '.') {
    // A page of the help folder, never a path that leaves it.
    page = std::string(topic);
  } else {
    page = HelpTopicFor(topic);
  }
  std::string path = PathJoin(folder, page);
  if (!Exists(path)) {
    const std::string section = FindTopic(folder, page);
    if (section.empty() || !Exists(PathJoin(folder, section.substr(0, section.find('#'))))) {
      ShowMessage("The help page " + path + " was not found.");
      return false;
    }
    path = "file://" + PathJoin(folder, section);
  }
  return Open(path);
}

bool Updates() {
  if (::geteuid() != 0) {
    ShowMessage(Msg(2562, "You need to have local administrative privileges in order to update this software."));
    return false;
  }
  if (host::Application* app = gState().application) {
    for (std::int32_t i = 1; i <= app->WorkbookCount(); ++i) {
      if (!app->WorkbookAt(i)->Saved()) {
        ShowMessage(Msg(2563, "One or more worksheets have not been saved. Please save your work and try again."));
        return false;
      }
    }
  }
  // Never downloads: it only says whether a newer version exists, within a short deadline.
  return UpdateCheck::Run(kUpdateTimeoutMs);
}

bool GettingStarted() {
  // The guide of this platform is a page; the other forms are looked for first, as shipped
  // elsewhere.
  for (const char* ext : {".pdf", ".doc", ".html"}) {
    const std::string path = PathJoin(gState().sProgramFolder, std::string("GettingStarted") + ext);
    if (Exists(path)) return Open(path);
  }
  ShowMessage("Unable to open " + PathJoin(gState().sProgramFolder, "GettingStarted.pdf"));
  return false;
}

bool OpenWorkbookFile(const std::string& path) {
  try {
    host::Application& app = HostApp();
    // The same file open already: say so, and bring it forward.
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    for (std::int32_t i = 1; i <= app.WorkbookCount(); ++i) {
      host::WorkbookPtr book = app.WorkbookAt(i);
      if (book->FullName() == full || book->FullName() == path) {
        book->Activate();
        ShowMessage(Msg(1109, "The workbook ") + book->Name() + Msg(1110, " is already open."));
        return true;
      }
    }
    app.OpenWorkbook(path);
    return true;
  } catch (const host::HostError& e) {
    Log({"*** Error: opening ", path, ": ", e.what()});
    ShowMessage("Unable to open " + path + "\\n" + e.what());
    return false;
  }
}

bool OpenWorkbookIndex() {
  // The index is written by this program as .xlsx; an index of an earlier release keeps .xls.
  const std::string xlsx = PathJoin(gState().sDataFolder, "tallyIndex.xlsx");
  const std::string xls = PathJoin(gState().sDataFolder, "tallyIndex.xls");
  const std::string path = Exists(xlsx) ? xlsx : xls;
  if (!Exists(path)) {
    ShowMessage("You have not indexed any workbooks or the workbook index has been moved or deleted.");
    return false;
  }
  return OpenWorkbookFile(path);
}

bool TopAuditTests() {
  if (gState().bAuditTestsPresent) {
    const std::string guide = PathJoin(gState().sProgramFolder, "TopAuditTests.pdf");
    if (Exists(guide)) return Open(guide);
  }
  return Open(Substitute("%ebookurl%"));
}

bool OpenDialog(const std::string& key) {
  if (!IsFormRegistered(key)) {
    ShowNotAvailable(key);
    return false;
  }
  return ShowForm(key) != nullptr;
}

bool ListCommandBars() {
  MenuEvents* menus = TheMenuEvents();
  const std::string text = menus ? menus->ListCommandBars() : std::string();
  ShowMessage(text.empty() ? std::string("There are no command bars.") : text);
  return true;
}

struct ProgramCommand {
  const char* name;
  bool (*run)(const std::vector<std::string>& fields);
};

const std::vector<ProgramCommand>& Table() {
  static const std::vector<ProgramCommand> table = {
      {"Reset", [](const auto&) { return Reset(); }},
      {"About", [](const auto&) { return About(); }},
      {"Help ", [](const auto& f) { return Help(std::string_view(f[0]).substr(5)); }},
      {"Updates", [](const auto&) { return Updates(); }},
      {"Preferences", [](const auto&) { return OpenDialog("Preferences"); }},
      {"GettingStarted", [](const auto&) { return GettingStarted(); }},
      {"ShortcutsTB",
       [](const auto&) {
         const bool ok = IsToolWindowOpen("Shortcuts") || SetToolWindowOpen("Shortcuts", true);
         AfterToolWindow();
         BringDialogsToFront();
         return ok;
       }},
      {"Shortcuts",
       [](const auto&) {
         const bool ok = ToggleToolWindow("Shortcuts");
         BringDialogsToFront();
         return ok;
       }},
      {"WorkbookHistory",
       [](const auto&) {
         const bool ok = ToggleToolWindow("WorkbookHistory");
         RefreshRibbon("tfWorkbooksHistoryCheckbox");
         return ok;
       }},
      // Recorded in the recent-commands list from here on.
      {"Navigator",
       [](const auto&) {
         const bool ok = ToggleToolWindow("Navigator");
         if (auto f = ToolWindows()["Navigator"]) f->SetCaption("Workbook Navigator");
         RefreshRibbon("tfWorkbooksNavigatorCheckbox");
         return ok;
       }},
      {"SelectionNavigator",
       [](const auto&) {
         const bool ok = ToggleToolWindow("SelectionNavigator");
         RefreshRibbon("tfSelectionNavigatorCheckbox");
         return ok;
       }},
      {"Cancel", [](const auto&) { return true; }},
      {"Web", [](const auto&) { return Open(Substitute("%otwurl%")); }},
      {"OpenSampleWorkBook",
       [](const auto&) { return OpenWorkbookFile(PathJoin(gState().sProgramFolder, "sample.xlsx")); }},
      {"TopAuditTests", [](const auto&) { return TopAuditTests(); }},
      {"OpenWorkBookIndex", [](const auto&) { return OpenWorkbookIndex(); }},
      {"ShowUnderlyingCells", [](const auto&) { return OpenDialog("ShowUnderlyingCells"); }},
      {"ListCmdBars", [](const auto&) { return ListCommandBars(); }},
  };
  return table;
}

const ProgramCommand* Find(std::string_view name) {
  for (const ProgramCommand& c : Table()) {
    const std::string_view n = c.name;
    if (n == "Help ") {
      if (name.substr(0, 5) == "Help ") return &c;
    } else if (name == n) {
      return &c;
    }
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string>& ProgramCommandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ProgramCommand& c : Table()) n.emplace_back(c.name);
    return n;
  }();
  return names;
}

bool IsProgramCommand(std::string_view name) { return Find(name) != nullptr; }

bool IsRecordedProgramCommand(std::string_view name) {
  bool recorded = false;
  for (const ProgramCommand& c : Table()) {
    if (std::string_view(c.name) == "Navigator") recorded = true;
    if (&c == Find(name)) return recorded;
  }
  return false;
}

bool RunProgramCommand(const std::vector<std::string>& fields) {
  if (fields.empty()) return false;
  const ProgramCommand* c = Find(fields[0]);
  return c && c->run(fields);
}

bool IsToolWindowOpen(std::string_view key) {
  auto& windows = ToolWindows();
  auto it = windows.find(std::string(key));
  if (it != windows.end() && (!it->second || !it->second->IsLoaded())) {
    windows.erase(it);  // closed by the user
    it = windows.end();
  }
  if (it != windows.end()) return true;
  // A tool window opened elsewhere (a ribbon toggle, a macro): its dialog "frm" + key.
  if (std::shared_ptr<Form> f = Form::FindLoaded("frm" + std::string(key))) {
    windows[std::string(key)] = f;
    return true;
  }
  return false;
}

bool SetToolWindowOpen(std::string_view key, bool open) {
  auto& windows = ToolWindows();
  const std::string k(key);
  if (!open) {
    auto it = windows.find(k);
    if (it != windows.end()) {
      if (it->second) it->second->Unload();
      windows.erase(it);
    }
    return true;
  }
  if (IsToolWindowOpen(key)) {
    windows[k]->Show();
    return true;
  }
  if (!IsFormRegistered(key)) {
    ShowNotAvailable(key);
    return false;
  }
  std::shared_ptr<Form> form = ShowForm(k);
  if (!form) return false;
  windows[k] = form;
  return true;
}

}  // namespace tf
