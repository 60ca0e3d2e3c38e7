// Any bytes as the menu sections of a resource file: the menus load, attach to the engine's
// command bars, take clicks, follow the recent commands and come off again without a crash,
// a leak or a hang.

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <string_view>

#include "addin/ProgramState.h"
#include "addin/host/CommandBars.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "resources/clsResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Scratch preferences, never the user's: the menus read their placement and switches there.
  static const bool prepared = [] {
    setenv("TALLYFRAME_CONFIG", "/tmp/tf-fuzz-menus/user.ini", 1);
    setenv("TALLYFRAME_MACHINE_CONFIG", "/tmp/tf-fuzz-menus/machine.ini", 1);
    return true;
  }();
  (void)prepared;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto app = tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{});
  app->AddWorkbook();
  tf::gState().application = app.get();
  {
    tf::clsResources res;
    res.LoadText(std::string("[menu MainMenu]\n") + std::string(text), "fuzz");
    res.LoadAllMenus();
    const std::string piece(text.substr(0, 64));
    res.MenuCommandHistory().Add(piece, piece);
    res.UpdateSheetMenus();
    res.AddQuickStatsToMenu("MainMenu", {piece, "-" + piece});
    res.AddSheetLinkToMenus(piece, piece, 3, tf::clsResources::SheetLink::OriginalRow);
    for (const auto& [name, menu] : res.MenuList()) {
      for (const auto& [key, item] : menu->MenuItems) item->Check();
      res.GetMenuShortcuts(name);
    }
    res.UpdateCheckboxMenus();
    res.SetMenuItems();
    for (const auto& c : app->CommandBars().FindControls("TallyframeMenuTag")) {
      if (c->Exists()) c->Execute();
    }
    res.UnloadAllMenus();
  }
  tf::gState().application = nullptr;
  return 0;
}
