#include "commands/ProgramStart.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/TraceLog.h"
#include "addin/MenuEvents.h"
#include "commands/AllForms.h"
#include "commands/CommandBarDispatcher.h"
#include "commands/ResourceMenuEvents.h"
#include "base/Path.h"
#include "base/Text.h"
#include "resources/MenuAppEvents.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {
bool g_started = false;
}

std::string ResourceFilePath() {
  const ProgramState& s = gState();
  const std::string file = "tally" + s.sLanguageSuffix + ".dat";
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

bool LoadResources() {
  auto resources = std::make_shared<clsResources>();
  const bool ok = resources->Load(ResourceFilePath(), true);
  gState().resources = std::move(resources);
  return ok;
}

void StartProgram(host::Application* app) {
  ProgramState& s = gState();
  if (!g_started) {
    g_started = true;
    s.bNoDialogOpen = true;
    s.Prepare();
    StartLanguage();
    LoadResources();
    if (!s.wksSchema) s.wksSchema = std::make_shared<clsWorksheetSchema>();
    if (!s.wksSchemaS) s.wksSchemaS = std::make_shared<clsWorksheetSchema>();
    RegisterAllForms();
    if (!TheMenuEvents()) SetMenuEvents(&ResourceMenuEvents::Instance());
  }
  s.application = app;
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
