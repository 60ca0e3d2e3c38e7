#include "resources/RibbonCallbacks.h"

#include <memory>

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "base/Text.h"
#include "resources/clsResources.h"

namespace tf {

namespace {

std::shared_ptr<host::RibbonUI>& RibbonSlot() {
  static std::shared_ptr<host::RibbonUI> ribbon;
  return ribbon;
}

struct ToolToggle {
  const char* id;
  const char* command;
  const char* helpCaption;
};

constexpr ToolToggle kToggles[] = {
    {"tfWorkbooksNavigatorCheckbox", "Navigator", "Workbook History/Favorites"},
    {"tfSelectionNavigatorCheckbox", "SelectionNavigator", "Selection Navigator"},
    {"tfWorkbooksHistoryCheckbox", "WorkbookHistory", "Workbook History/Favorites"},
};

const ToolToggle* FindToggle(std::string_view id) {
  for (const ToolToggle& t : kToggles) {
    if (id == t.id) return &t;
  }
  return nullptr;
}

}  // namespace

std::string GetCustomUI(const clsResources& resources, bool developmentMode) {
  const clsTextBlock* block = resources.FindTextBlock("Ribbon");
  if (!block) return std::string();
  return ReplaceAll(block->Text(), "getImage=\"xxxRibbonGetImage\"",
                    developmentMode ? "imageMso=\"TentativeAcceptInvitation\"" : "getImage=\"RibbonGetImage\"");
}

void RibbonLoaded(std::shared_ptr<host::RibbonUI> ribbon) {
  Log("RibbonLoaded");
  RibbonSlot() = std::move(ribbon);
}

const std::shared_ptr<host::RibbonUI>& TheRibbon() { return RibbonSlot(); }

void RefreshRibbonControl(const std::string& id) {
  if (const auto& ribbon = RibbonSlot()) {
    try {
      ribbon->InvalidateControl(id);
    } catch (const std::exception& e) {
      Log({"RefreshRibbonControl(", id, ") ", e.what()});
    }
  }
}

std::string GetRibbonContent(const host::RibbonControl& control) {
  const auto& resources = gState().resources;
  return resources ? resources->GetWorkbooksRibbonMenu(control.id) : std::string();
}

std::string ToolWindowForm(std::string_view command) { return "frm" + std::string(command); }

bool ToolWindowOpen(std::string_view command) { return Form::FindLoaded(ToolWindowForm(command)) != nullptr; }

bool RibbonGetPressed(const host::RibbonControl& control) {
  const ToolToggle* t = FindToggle(control.id);
  return t && ToolWindowOpen(t->command);
}

void RibbonPressed(const host::RibbonControl& control, bool pressed, const RibbonDispatch& dispatch) {
  const ToolToggle* t = FindToggle(control.id);
  if (!t) return;
  Log({"RibbonPressed ", control.id, pressed ? " True" : " False"});
  std::shared_ptr<Form> window = Form::FindLoaded(ToolWindowForm(t->command));
  if (pressed) {
    if (window) {
      window->Show();
    } else if (dispatch) {
      dispatch(t->command, t->helpCaption);
    }
  } else if (window) {
    window->Unload();
  }
  RefreshRibbonControl(control.id);
}

std::string RibbonGetImage(const host::RibbonControl& control) {
  // Any host pictures serve; these match what the menus hold.
  if (control.id == "tfHelpGallery") return "Help";
  if (control.id == "tfRowsMenu") return "TableRowSelect";
  if (control.id == "tfColumnsMenu") return "TableColumnSelect";
  if (control.id == "tfCellsMenu") return "TableSelectCell";
  return std::string();
}

}  // namespace tf
