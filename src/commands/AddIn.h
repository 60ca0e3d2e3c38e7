#pragma once
// The add-in object a host creates: its connection to the host and its share of the host's
// application events. Creation fills the program-wide state (preferences, folders, log,
// language, resources, shared schemas); connection attaches to the host application (its
// events, the format templates, the menus, the workbooks opened automatically, the tool
// windows of the last session); shutdown remembers which tool windows are open; disconnection
// by the user removes the menus.
//
// One instance may be connected per process: a second connection is refused and logged
// "End: IDTExtensibility2_OnConnection(Too many instances)". Disconnecting gives the place up,
// so the add-in can be connected again later in the same process.
//
// As a listener of the application's events it handles:
//  - a double-click on a header cell (row 1): sorts the used range by that column, ascending,
//    or descending when the column is already ascending (preference "DoubleClickSorts");
//  - a double-click on a data cell of a sheet with a tag column: toggles the row's tag
//    (preference "DoubleClickTags"), unless the drill-down to source rows took the click;
//  - the save of the templates workbook: the format templates are loaded again.
// The drill-down, the workbook history and the menus' share of the events are heard by the
// listeners the connection subscribes beside it (ResultDrillDown, WorkbookHistoryEvents,
// MenuAppEvents). Every event is logged "Begin: xlAppEvents_<event>(Instance=n)" / "End: ...".

#include <chrono>
#include <cstdint>
#include <string>

#include "addin/host/ApplicationEvents.h"

namespace tf {

namespace host {
class Application;
}

class AddIn : public host::ApplicationEvents {
 public:
  // How the host connected the add-in (ext_ConnectMode).
  enum ConnectMode : int { ext_cm_AfterStartup = 0, ext_cm_Startup = 1, ext_cm_External = 2, ext_cm_CommandLine = 3 };
  // Why the host disconnects it (ext_DisconnectMode): 1 when the user removed the add-in.
  enum DisconnectMode : int { ext_dm_HostShutdown = 0, ext_dm_UserClosed = 1 };

  AddIn();   // AddinInstance_Initialize
  ~AddIn();  // AddinInstance_Terminate
  AddIn(const AddIn&) = delete;
  AddIn& operator=(const AddIn&) = delete;

  // False when refused (another instance is connected); nothing is attached then.
  bool IDTExtensibility2_OnConnection(host::Application* application, int connectMode, const std::string& addInInst);
  void IDTExtensibility2_OnDisconnection(int removeMode);
  void IDTExtensibility2_OnStartupComplete();
  void IDTExtensibility2_OnAddInsUpdate();
  void IDTExtensibility2_OnBeginShutdown();
  // The ribbon markup: the resource file's text block "Ribbon" with its image attributes
  // rewritten for this mode.
  std::string IRibbonExtensibility_GetCustomUI(const std::string& ribbonId) const;

  bool Connected() const { return application_ != nullptr; }
  // The instance number the log lines carry.
  int Instance() const;

  // The connect mode's name for the log ("ext_cm_Startup"); the number itself when unknown.
  static std::string ConnectModeName(int connectMode);

  void SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;
  void SheetBeforeRightClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;
  void SheetSelectionChange(const host::WorksheetPtr& sheet, const host::Range& target) override;
  void SheetActivate(const host::WorksheetPtr& sheet) override;
  void SheetFollowHyperlink(const host::WorksheetPtr& sheet, const host::HyperlinkInfo& link) override;
  void WorkbookOpen(const host::WorkbookPtr& book) override;
  void NewWorkbook(const host::WorkbookPtr& book) override;
  void WorkbookActivate(const host::WorkbookPtr& book) override;
  void WorkbookBeforeClose(const host::WorkbookPtr& book, bool& cancel) override;
  void WorkbookBeforeSave(const host::WorkbookPtr& book, bool saveAsUI, bool& cancel) override;
  void WorkbookNewSheet(const host::WorkbookPtr& book, const host::WorksheetPtr& sheet) override;

 private:
  void AutoUpdate();
  void RestoreToolWindows();
  std::string Elapsed() const;
  std::string InstanceText() const;

  host::Application* application_ = nullptr;
  std::chrono::steady_clock::time_point timer_;
};

}  // namespace tf
