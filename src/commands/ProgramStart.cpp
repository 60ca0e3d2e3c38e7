#include "commands/ProgramStart.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/TraceLog.h"
#include "addin/MenuEvents.h"
#include "analysis/ResultDrillDown.h"
#include "commands/AllForms.h"
#include "commands/CommandBarDispatcher.h"
#include "commands/ResourceMenuEvents.h"
#include "base/Path.h"
#include "base/Text.h"
#include "addin/host/HostError.h"
#include "resources/MenuAppEvents.h"
#include "resources/WorkbookHistoryEvents.h"
#include "resources/clsLanguage.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "script/clsScript.h"
#include "table/TableHost.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
bool g_started = false;
}

namespace {

std::string ResourceFileFor(const std::string& suffix) {
  const ProgramState& s = gState();
  const std::string file = "tally" + suffix + ".dat";
  std::ifstream label(PathJoin(s.sProgramFolder, "WhiteLabel.txt"), std::ios::binary);
  if (label) {
    std::ostringstream text;
    text << label.rdbuf();
    std::string name;
    for (char c : text.str()) {
      if (c != '\r' && c != '\n') name += c;
    }
    // The label names a folder under WhiteLabels: never a path that leaves it.
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
      return PathJoin(PathJoin(PathJoin(s.sProgramFolder, "WhiteLabels"), name), file);
    }
  }
  return PathJoin(s.sProgramFolder, file);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string ResourceFilePath() { return ResourceFileFor(gState().sLanguageSuffix); }

bool LoadResources() {
  auto resources = std::make_shared<clsResources>();
  std::string file = ResourceFilePath();
  if (!gState().sLanguageSuffix.empty() && !FileExists(file) && FileExists(ResourceFileFor(std::string()))) {
    // A language without a resource file of its own still gets menus: the English ones.
    ShowMessage("The resource file " + file + " was not found; " + ResourceFileFor(std::string()) + " is used instead.");
    file = ResourceFileFor(std::string());
  }
  const bool ok = resources->Load(file, true);
  if (!ok) ShowMessage("The resource file " + file + " could not be read: the menus and the ribbon are empty.");
  gState().resources = std::move(resources);
  return ok;
}

void PrepareProgram() {
  ProgramState& s = gState();
  s.bNoDialogOpen = true;
  s.Prepare();
  LoadProgramParts();
}

void LoadProgramParts() {
  ProgramState& s = gState();
  if (!StartLanguage()) {
    ShowMessage(TheLanguage().LastError().empty() ? std::string("Error loading language database")
                                                  : TheLanguage().LastError(),
                MsgBoxButtons::OK);
  }
  LoadResources();
  TheScript();  // the script object, whose dialog factory macros use
  if (!s.wksSchema) s.wksSchema = std::make_shared<clsWorksheetSchema>();
  if (!s.wksSchemaS) s.wksSchemaS = std::make_shared<clsWorksheetSchema>();
  RegisterAllForms();
  if (!TheMenuEvents()) SetMenuEvents(&ResourceMenuEvents::Instance());
}

void AttachProgramListeners(host::Application* app) {
  ProgramState& s = gState();
  if (app && app != s.application) app->Subscribe(&WorkbookHistoryEvents::Instance());
  s.application = app;
  // A double-click on a result row leads to its source rows.
  if (app) app->Subscribe(&ResultDrillDown::Instance());
}

void StartProgram(host::Application* app) {
  if (!g_started) {
    g_started = true;
    PrepareProgram();
  }
  AttachProgramListeners(app);
}

int AutoOpenWorkbooks() {
  clsResources* resources = gState().resources.get();
  host::Application* app = gState().application;
  if (!resources || !app) return 0;
  int opened = 0;
  resources->AutoOpen([&](const std::string& path) {
    try {
      app->OpenWorkbook(path);
      ++opened;
      return true;
    } catch (const host::HostError& e) {
      Log({"AutoOpen: ", path, ": ", e.what()});
      return false;
    }
  });
  return opened;
}

bool BuildMenus() {
  clsResources* resources = gState().resources.get();
  if (!resources || !gState().application) return false;
  static CommandBarDispatcher* dispatcher = new CommandBarDispatcher;  // heard for the process's life
  resources->LoadAllMenus();
  // Right-clicks, sheet activation and workbook changes keep the menus current (quick stats,
  // sheet links, check marks, open-workbook lists). Subscribing again after "Reset" is harmless.
  gState().application->Subscribe(&MenuAppEvents::Instance());
  return resources->HookMenuEvents(*dispatcher);
}

}  // namespace tf
