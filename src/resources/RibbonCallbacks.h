#pragma once
// The ribbon callbacks of the add-in. The host calls RibbonLoaded with its ribbon object once
// the markup of GetCustomUI is loaded; the other callbacks answer for single controls. The
// ribbon object is kept so that any part of the program can have a control refreshed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "addin/host/RibbonUI.h"

namespace tf {

class clsResources;

// The ribbon markup: the text block "Ribbon" of the resource file, where every
// getImage="xxxRibbonGetImage" becomes imageMso="TentativeAcceptInvitation" in development
// mode and getImage="RibbonGetImage" otherwise. Empty when there is no such block.
std::string GetCustomUI(const clsResources& resources, bool developmentMode);

// Keeps the ribbon object (nullptr forgets it).
void RibbonLoaded(std::shared_ptr<host::RibbonUI> ribbon);
const std::shared_ptr<host::RibbonUI>& TheRibbon();
// Asks the host to refresh one control; nothing while no ribbon is loaded.
void RefreshRibbonControl(const std::string& id);

// The content of the dynamic workbooks menu (GetWorkbooksRibbonMenu of the resource object).
std::string GetRibbonContent(const host::RibbonControl& control);

// The three toggle buttons of the tool windows:
//   "tfWorkbooksNavigatorCheckbox"  "Navigator"           the workbook navigator
//   "tfSelectionNavigatorCheckbox"  "SelectionNavigator"  the selection navigator
//   "tfWorkbooksHistoryCheckbox"    "WorkbookHistory"     the workbook history window
// A tool window is open while the dialog "frm" + its command ("frmNavigator" ...) is loaded.
bool RibbonGetPressed(const host::RibbonControl& control);
// Pressed: opens the window through dispatch (command line and help caption), or shows the
// one already open; released: closes it. Other ids do nothing.
using RibbonDispatch = std::function<void(const std::string& commandLine, const std::string& helpCaption)>;
void RibbonPressed(const host::RibbonControl& control, bool pressed, const RibbonDispatch& dispatch);
// The picture of the menus "tfHelpGallery", "tfRowsMenu", "tfColumnsMenu" and "tfCellsMenu",
// as the name of a host picture; empty for other ids.
std::string RibbonGetImage(const host::RibbonControl& control);

// The dialog name of a tool window's command ("Navigator" -> "frmNavigator"), and whether it
// is loaded.
std::string ToolWindowForm(std::string_view command);
bool ToolWindowOpen(std::string_view command);

}  // namespace tf
