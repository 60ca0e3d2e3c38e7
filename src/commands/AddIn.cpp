#include "commands/AddIn.h"
#include "commands/UpdateCheck.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ctime>

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "addin/modPerUser.h"
#include "base/Path.h"
#include "base/Text.h"
#include "commands/Dispatcher.h"
#include "commands/ProgramStart.h"
#include "resources/MenuAppEvents.h"
#include "resources/Messages.h"
#include "resources/RibbonCallbacks.h"
#include "resources/clsResources.h"
#include "table/FormatTemplates.h"
#include "table/HeaderSort.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

namespace {

// The tool windows whose being open moves from one session to the next.
struct ToolWindow {
  const char* setting;
  const char* command;
  const char* caption;
};
constexpr ToolWindow kToolWindows[] = {
    {"SelectionNavigator", "SelectionNavigator", "Selection Navigator"},
    {"WorkbookNavigator", "Navigator", "Workbook Navigator"},
    {"Shortcuts", "Shortcuts", "Shortcuts"},
    {"WorkbookHistory", "WorkbookHistory", "Workbook History/Favorites"},
};

// Days between automatic update checks.
constexpr double kUpdateIntervalDays = 7.0;
constexpr int kBackgroundUpdateTimeoutMs = 10000;

// Today as a day number of the 1900 date system, as "LastAutoUpdate" stores it.
double Today() {
  const std::time_t now = std::time(nullptr);
  return std::floor(static_cast<double>(now) / 86400.0) + 25569.0;
}

void SaveIfChanged(std::string_view key, const std::string& value) {
  if (modPerUser::GetUserSetting("Settings", key, "\x01") != value) modPerUser::SaveUserSetting("Settings", key, value);
}

// "Begin:"/"End:" lines around an event handler.
class EventLog {
 public:
  EventLog(std::string event, const std::string& instance) : event_(std::move(event)), instance_(instance) {
    Log({"Begin: xlAppEvents_", event_, "(Instance=", instance_, ")"});
  }
  ~EventLog() { Log({"End: xlAppEvents_", event_, "(Instance=", instance_, ")"}); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

 private:
  std::string event_;
  std::string instance_;
};

}  // namespace

AddIn::AddIn() {
  ProgramState& s = gState();
  // A second object in the same process finds the state made and leaves it alone.
  if (s.nInstances != 0) return;
  s.bNoDialogOpen = true;
  s.Prepare();  // the switches, build, folders and log file come first: the log needs them
  Log("*******************************");
  Log("*******************************");
  Log("Begin: AddinInstance_Initialize");
  timer_ = std::chrono::steady_clock::now();
  LoadProgramParts();  // language, resources, script object, shared schemas, dialogs
  // The label's branding window: kept, never brought forward by the dispatcher.
  if (s.resources) {
    const std::string label = s.resources->Variables("main").GetItemValue("label");
    s.brandingWindow = label.empty() ? nullptr : std::make_shared<Form>("frm" + label, label);
  }
  Log({"End: AddinInstance_Initialize", " (", Elapsed(), ")"});
}

AddIn::~AddIn() {
  Log({"Begin: AddinInstance_Terminate(Instance=", InstanceText(), ")"});
  if (application_) {
    // Destroyed while connected (the host went away): stop hearing its events.
    application_->Unsubscribe(this);
    if (gState().nInstances > 0) --gState().nInstances;
    application_ = nullptr;
  }
  Log({"End: AddinInstance_Terminate(Instance=", InstanceText(), ")"});
}

int AddIn::Instance() const { return gState().nInstances; }

std::string AddIn::InstanceText() const { return std::to_string(Instance()); }

std::string AddIn::Elapsed() const {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - timer_).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", seconds);
  return text;
}

std::string AddIn::ConnectModeName(int connectMode) {
  switch (connectMode) {
    case ext_cm_AfterStartup: return "ext_cm_AfterStartup";
    case ext_cm_Startup: return "ext_cm_Startup";
    case ext_cm_External: return "ext_cm_External";
    case ext_cm_CommandLine: return "ext_cm_CommandLine";
    default: return std::to_string(connectMode);
  }
}

bool AddIn::IDTExtensibility2_OnConnection(host::Application* application, int connectMode,
                                           const std::string& addInInst) {
  ProgramState& s = gState();
  Log({"Begin: IDTExtensibility2_OnConnection(", "ConnectMode=", ConnectModeName(connectMode), ",", "AddInInst=",
       addInInst, ")"});
  timer_ = std::chrono::steady_clock::now();
  if (s.nInstances >= 1 || application_ || !application) {
    Log("End: IDTExtensibility2_OnConnection(Too many instances)");
    return false;
  }
  ++s.nInstances;
  application_ = application;
  AttachProgramListeners(application);  // the host application; history and drill-down hear it
  application->Subscribe(this);
  s.bAlwaysOnTop = modPerUser::AlwaysOnTop();
  std::error_code ec;
  s.bAuditTestsPresent = std::filesystem::exists(PathJoin(s.sProgramFolder, "tallytat.dll"), ec);

  FormatTemplates::LoadTemplates();
  BuildMenus();  // LoadAllMenus, the menus' event listener, the button and combo references
  AutoOpenWorkbooks();
  AutoUpdate();

  Log("Getting ActiveSheet");
  try {
    if (host::WorksheetPtr sheet = application->ActiveSheet()) {
      if (s.resources) {
        s.resources->SetCurrentSheet(sheet);
        const host::WorkbookPtr book = sheet->Parent();
        if (book && !book->Path().empty()) s.resources->UpdateWorkbookHistory(book->FullName());
      }
    }
  } catch (const host::HostError& e) {
    Log({"*** Error: IDTExtensibility2_OnConnection: ", e.what()});
  }
  RestoreToolWindows();
  SaveIfChanged("Installed", "1");
  Log({"End: IDTExtensibility2_OnConnection(Finished)", " (", Elapsed(), ")"});
  return true;
}

void AddIn::AutoUpdate() {
  Log("Processing autoupdate");
  const bool wanted = modPerUser::AutoUpdate();
  const double last = modPerUser::LastAutoUpdate();
  Log("Checking for Admin Privileges");
  const double today = Today();
  // The check runs on a thread of its own (it reads one short line and never downloads): start-up
  // never waits for it, and a newer version is told between commands once the check is done.
  if (wanted && ::geteuid() == 0 && today - last >= kUpdateIntervalDays) {
    Log("User has Admin Privileges");
    Log("Performing AutoUpdate");
    UpdateCheck::StartBackgroundCheck(kBackgroundUpdateTimeoutMs);
  }
  if (wanted) SaveIfChanged("LastAutoUpdate", std::to_string(static_cast<long long>(today)));
}

void AddIn::RestoreToolWindows() {
  for (const ToolWindow& w : kToolWindows) {
    // Only the exact text "True" stands for an open window.
    if (modPerUser::GetUserSetting("Settings", w.setting, "") == "True") Dispatch(w.command, w.caption);
  }
}

void AddIn::IDTExtensibility2_OnDisconnection(int removeMode) {
  Log({"Begin: IDTExtensibility2_OnDisconnection(RemoveMode=", std::to_string(removeMode), ", Instance=",
       InstanceText(), ")"});
  if (application_) {
    if (removeMode == ext_dm_UserClosed && gState().resources) {
      gState().resources->UnloadAllMenus();
      Log("User Removed Addin. Menus unloaded.");
    }
    application_->Unsubscribe(this);
    application_ = nullptr;
    // The place is free again: the add-in may be connected anew in this process.
    if (gState().nInstances > 0) --gState().nInstances;
  }
  Log({"End: IDTExtensibility2_OnDisconnection(RemoveMode=", std::to_string(removeMode), ", Instance=",
       InstanceText(), ")"});
}

void AddIn::IDTExtensibility2_OnStartupComplete() {
  Log({"IDTExtensibility2_OnStartupComplete(Instance=", InstanceText(), ")"});
}

void AddIn::IDTExtensibility2_OnAddInsUpdate() {
  Log({"IDTExtensibility2_OnAddInsUpdate(Instance=", InstanceText(), ")"});
}

void AddIn::IDTExtensibility2_OnBeginShutdown() {
  Log({"Begin: IDTExtensibility2_OnBeginShutdown(Instance=", InstanceText(), ")"});
  for (const ToolWindow& w : kToolWindows) {
    SaveIfChanged(w.setting, ToolWindowOpen(w.command) ? "True" : "False");
  }
  Form::UnloadAll();
  Log({"End: IDTExtensibility2_OnBeginShutdown(Instance=", InstanceText(), ")"});
}

std::string AddIn::IRibbonExtensibility_GetCustomUI(const std::string& ribbonId) const {
  Log({"Begin: IRibbonExtensibility_GetCustomUI(", ribbonId, ")"});
  const clsResources* resources = gState().resources.get();
  std::string markup = resources ? GetCustomUI(*resources, gState().bDevelopmentMode) : std::string();
  Log({"End: IRibbonExtensibility_GetCustomUI(", ribbonId, ")"});
  return markup;
}

// ---- Application events --------------------------------------------------------------------

void AddIn::SheetBeforeDoubleClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) {
  EventLog log("SheetBeforeDoubleClick", InstanceText());
  try {
    if (!sheet || target.IsNothing() || target.Count() != 1) return;
    const std::int32_t row = target.Row();
    const std::int32_t col = target.Column();
    if (row == 1) {
      if (!modPerUser::DoubleClickSorts()) return;
      bool descending = false;
      std::string message;
      const HeaderSortResult done = SortByHeaderColumn(*sheet, col, descending, message);
      if (done == HeaderSortResult::TooFewRows) return;
      cancel = true;
      if (done == HeaderSortResult::Refused) {
        ShowMessage(message);
      } else {
        Log({descending ? "  Sorted descending by column " : "  Sorted ascending by column ", std::to_string(col)});
      }
      return;
    }
    // The drill-down to source rows, heard before this handler, has taken the click.
    if (cancel || !modPerUser::DoubleClickTags()) return;
    clsWorksheetSchema schema;
    if (!schema.Init(sheet->Parent()->Name(), sheet->Name(), false, true)) return;
    const std::int32_t tagCol = schema.TagColumn();
    if (tagCol == 0 || row > schema.LastRow()) return;
    const host::Area cell = host::Area::Cell(row, tagCol);
    const bool tagged = clsWorksheetSchema::IsTagged(sheet->GetValues(cell)(1, 1));
    sheet->SetValue(cell, tagged ? Variant() : Variant(TagMark()));
    cancel = true;
  } catch (const std::exception& e) {
    Log({"*** Error: xlAppEvents_SheetBeforeDoubleClick: ", e.what()});
  }
}

void AddIn::SheetBeforeRightClick(const host::WorksheetPtr&, const host::Range&, bool&) {
  // The cell-menu links and quick statistics are the menus' listener's (MenuAppEvents).
  EventLog log("SheetBeforeRightClick", InstanceText());
}

void AddIn::SheetSelectionChange(const host::WorksheetPtr&, const host::Range&) {
  EventLog log("SheetSelectionChange", InstanceText());
}

void AddIn::SheetActivate(const host::WorksheetPtr& sheet) {
  const std::string name = sheet ? sheet->Name() : std::string();
  Log({"Begin: xlAppEvents_SheetActivate(", name, "Instance=", InstanceText(), ")"});
  Log({"End: xlAppEvents_SheetActivate(", name, "Instance=", InstanceText(), ")"});
}

void AddIn::SheetFollowHyperlink(const host::WorksheetPtr&, const host::HyperlinkInfo&) {
  EventLog log("SheetFollowHyperlink", InstanceText());
}

void AddIn::WorkbookOpen(const host::WorkbookPtr&) {
  EventLog log("WorkbookOpen", InstanceText());
  // The history and the sheet menus are kept by their own listeners, heard beside this one
  // (WorkbookHistoryEvents logs "UpdateWorkbookHistory ... Done").
}

void AddIn::NewWorkbook(const host::WorkbookPtr&) { EventLog log("NewWorkbook", InstanceText()); }

void AddIn::WorkbookActivate(const host::WorkbookPtr&) { EventLog log("WorkbookActivate", InstanceText()); }

void AddIn::WorkbookBeforeClose(const host::WorkbookPtr&, bool&) {
  EventLog log("WorkbookBeforeClose", InstanceText());
}

void AddIn::WorkbookBeforeSave(const host::WorkbookPtr& book, bool, bool&) {
  EventLog log("WorkbookBeforeSave", InstanceText());
  try {
    if (!book || !FormatTemplates::IsTemplatesWorkbook(book->FullName())) return;
    if (!book->FindWorksheet("tallyTemplate")) return;
    // The formats are read from the workbook as it is in memory, i.e. as it is being saved.
    if (FormatTemplates::LoadTemplatesFromXLS() && gState().resources) gState().resources->UpdateSheetMenus();
  } catch (const std::exception& e) {
    Log({"*** Error: xlAppEvents_WorkbookBeforeSave: ", e.what()});
  }
}

void AddIn::WorkbookNewSheet(const host::WorkbookPtr&, const host::WorksheetPtr&) {
  EventLog log("WorkbookNewSheet", InstanceText());
}

}  // namespace tf
