#include "commands/ResourceMenuEvents.h"

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/CommandBar.h"
#include "addin/host/CommandBarControl.h"
#include "addin/host/CommandBarControls.h"
#include "addin/host/CommandBars.h"
#include "addin/host/HostError.h"
#include "resources/clsMenu.h"
#include "resources/clsMenuItem.h"
#include "resources/clsResources.h"
#include "resources/RibbonCallbacks.h"

namespace tf {

namespace {
clsResources* Resources() { return gState().resources.get(); }

void ListControls(host::CommandBarControls& controls, int depth, std::string& out) {
  for (std::int32_t i = 1; i <= controls.Count(); ++i) {
    host::CommandBarControlPtr c = controls.Item(i);
    if (!c) continue;
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + c->Caption();
    if (!c->Parameter().empty()) out += "  [" + c->Parameter() + "]";
    if (!c->Tag().empty()) out += "  {" + c->Tag() + "}";
    out += '\n';
    try {
      ListControls(c->Controls(), depth + 1, out);
    } catch (const host::HostError&) {
      // not a pop-up
    }
  }
}
}  // namespace

ResourceMenuEvents& ResourceMenuEvents::Instance() {
  static ResourceMenuEvents* events = new ResourceMenuEvents;  // lives as long as the process
  return *events;
}

void ResourceMenuEvents::UpdateRecentMenuPopup(const std::string& caption, const std::string& param) {
  if (clsResources* r = Resources()) r->UpdateRecentMenuPopup(caption, param);
}

void ResourceMenuEvents::CheckMenuItem(const std::string& menu, int item) {
  clsResources* r = Resources();
  if (!r) return;
  if (clsMenu* m = r->FindMenu(menu)) {
    if (clsMenuItem* i = m->ItemAt(item)) i->Check();
  }
}

void ResourceMenuEvents::UpdateCheckboxMenus() {
  if (clsResources* r = Resources()) r->UpdateCheckboxMenus();
}

void ResourceMenuEvents::SetCurrentSheet(const host::WorksheetPtr& sheet) {
  if (clsResources* r = Resources()) r->SetCurrentSheet(sheet);
}

void ResourceMenuEvents::UnloadAllMenus() {
  if (clsResources* r = Resources()) r->UnloadAllMenus();
}

void ResourceMenuEvents::LoadAllMenus() {
  if (clsResources* r = Resources()) r->LoadAllMenus();
}

void ResourceMenuEvents::InvalidateRibbonControl(const std::string& id) { RefreshRibbonControl(id); }

std::string ResourceMenuEvents::ListCommandBars() {
  host::Application* app = gState().application;
  if (!app) return std::string();
  std::string out;
  host::CommandBars& bars = app->CommandBars();
  for (std::int32_t i = 1; i <= bars.Count(); ++i) {
    host::CommandBarPtr bar = bars.Item(i);
    if (!bar) continue;
    out += bar->Name() + '\n';
    ListControls(bar->Controls(), 1, out);
  }
  return out;
}

}  // namespace tf
