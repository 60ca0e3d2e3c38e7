#include "commands/Dispatcher.h"

#include <algorithm>
#include <exception>

#include "addin/ErrorReport.h"
#include "addin/Form.h"
#include "addin/FormFactory.h"
#include "addin/MenuEvents.h"
#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "commands/CommandLine.h"
#include "commands/DirectActions.h"
#include "commands/ProgramCommands.h"
#include "commands/RibbonCommands.h"
#include "commands/UpdateCheck.h"
#include "addin/host/Application.h"
#include "addin/host/HostError.h"
#include "base/Address.h"
#include "base/Convert.h"
#include "base/Text.h"
#include "resources/clsLanguage.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "table/TableHost.h"
#include "table/TableSettings.h"

namespace tf {

namespace {

using Step = DispatchOutcome::Step;
using host::Area;

// The dialog keys of the command table, built or to be built.
const std::vector<const char*>& DialogKeys() {
  static const std::vector<const char*> keys = {
      "Status", "ImportODBC", "ImportQB", "ImportSA", "QBE", "QBF", "QBETag", "QBFTag", "Duplicates",
      "ApproxColumnMatch", "Gaps", "Stratify", "Summarize", "Compare", "Merge", "Match", "MatchTag",
      "CombineColumns", "TagRowsByColumnValue", "ShowUnderlyingCells", "Aging", "Benford", "RandomSample",
      "Stats", "Sort", "Preferences", "Navigator", "FillCells", "SplitColumn", "SplitSheetByGroup",
      "SplitSheetByDate", "ArrangeColumns", "AddCalculatedColumns", "Top10", "Macros", "ImportFolderLists",
      "SelectionNavigator", "About", "WorkbookHistory", "Shortcuts", "WorkbookIndex", "FindInWorkbooks",
      "FormatTaggedRows"};
  return keys;
}

host::Application* App() { return gState().application; }

// The add-in's error report for a failure no command caught.
void ShowErrorReport(long number, std::string_view description) {
  const std::string text = ErrorReportText(number, description);
  LogErrorReport(gState().nInstances, text);
  ShowMessage(text);
}

bool IsEditing() {
  host::Application* app = App();
  return app && app->IsEditing();
}

bool WorksheetOpen() {
  host::Application* app = App();
  if (!app) return false;
  try {
    return app->ActiveSheet() != nullptr;
  } catch (const host::HostError&) {
    return false;
  }
}

// Step 11: a selection reaching beyond the used range is cut back to it.
void TrimSelectionToUsedRange() {
  host::Application* app = App();
  host::WorksheetPtr sheet = app->ActiveSheet();
  if (!sheet) return;
  const std::vector<Area> areas = sheet->SelectionAreas();
  const Area used = sheet->UsedArea();
  const Area table{1, 1, used.row2, used.col2};
  std::vector<Area> kept;
  bool beyond = false;
  for (const Area& a : areas) {
    if (table.Contains(a)) {
      kept.push_back(a);
      continue;
    }
    beyond = true;
    if (a.Intersects(table)) kept.push_back(a.Intersect(table));
  }
  if (!beyond || kept.empty()) return;
  const CellRef active = sheet->ActiveCell();
  const bool activeKept = std::any_of(kept.begin(), kept.end(), [&](const Area& a) { return a.Contains(active.row, active.col); });
  sheet->SelectAreas(kept, activeKept ? active.row : kept.front().row1, activeKept ? active.col : kept.front().col1);
}

// "@book!sheet:row": shows the workbook's window, activates the sheet, goes to the row.
bool GoToSheetReference(std::string_view reference) {
  std::string_view rest = reference;
  std::int32_t row = 0;
  const std::size_t bang = rest.rfind('!');
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string_view::npos && (bang == std::string_view::npos || colon > bang)) {
    row = static_cast<std::int32_t>(LeadingNumber(rest.substr(colon + 1)));
    rest = rest.substr(0, colon);
  }
  if (bang == std::string_view::npos || bang >= rest.size()) {
    std::string message = "\"";
    message += reference;
    message += "\" does not name a worksheet (workbook!sheet).";
    ShowMessage(message);
    return false;
  }
  const std::string bookName(rest.substr(0, bang));
  const std::string sheetName(rest.substr(bang + 1));
  host::Application& app = HostApp();
  host::WorkbookPtr book = app.FindWorkbook(bookName);
  host::WorksheetPtr sheet = book ? book->FindWorksheet(sheetName) : nullptr;
  if (!sheet) {
    ShowMessage("The worksheet " + sheetName + " of " + bookName + " is not open.");
    return false;
  }
  if (host::WindowPtr w = book->Window()) w->SetVisible(true);
  book->Activate();
  sheet->Activate();
  if (MenuEvents* menus = TheMenuEvents()) menus->SetCurrentSheet(sheet);
  if (row > 0) app.Goto(R1C1Address(row, 1), true);
  return true;
}

bool OpenDocument(std::string_view target) {
  const std::string substituted =
      gState().resources ? gState().resources->SubstituteVariables(target) : std::string(target);
  if (CurrentUi().ShellOpen(substituted)) return true;
  ShowMessage("Unable to open " + substituted);
  return false;
}

DispatchOutcome RunImport(const std::vector<std::string>& fields) {
  DispatchOutcome out{Step::Import, false, fields[0], nullptr};
  const std::string& name = fields[0];
  if (!IsFormRegistered("ImportODBC")) {
    ShowNotAvailable(name);
    return out;
  }
  if (name == "ImportODBC") {
    out.form = ShowForm("ImportODBC");
    out.ok = out.form != nullptr;
    return out;
  }
  const bool qb = name == "ImportQB";
  const std::optional<std::string> file =
      qb ? CurrentUi().PickFile("Select Quick Books File To Import", "Quick Books Files (*.qbw)|*.qbw")
         : CurrentUi().PickFile("Select Simply Accounting To Import", "Simply Accounting Files (*.sdb)|*.sdb");
  if (!file || file->empty()) return out;
  std::shared_ptr<Form> form = CreateNewForm("ImportODBC");
  if (!form) return out;
  form->SetCaption(qb ? "Import Quick Books Data" : "Import Simply Accounting Data");
  // The import dialog reads the company file from its tag and builds its connection on it.
  form->SetTag(*file);
  out.form = ShowForm("ImportODBC", form);
  out.ok = out.form != nullptr;
  return out;
}

DispatchOutcome DispatchSteps(const std::string& commandLine, const std::string& helpCaption) {
  ProgramState& state = gState();
  // Step 2: nothing runs while a cell is being edited.
  if (IsEditing()) {
    ShowMessage("Tallyframe" + Msg(2561, " is not available while Excel is in 'Edit Mode'. Please finish editing your cell first."));
    return {Step::EditMode, false, std::string(), nullptr};
  }
  // Step 3: a second command never starts while a command dialog is open.
  if (!state.bNoDialogOpen && !Form::LoadedForms().empty()) {
    for (const auto& f : Form::LoadedForms()) {
      if (f != state.brandingWindow) f->Show();
    }
    return {Step::DialogOpen, false, std::string(), nullptr};
  }
  if (host::Application* app = App()) app->SetScreenUpdating(true);
  // Step 4.
  if (!helpCaption.empty()) state.sHelpTopic = HelpTopicFor(helpCaption);
  // Step 5.
  std::vector<std::string> fields = SplitCommandLine(commandLine);
  // Step 6: "check,menu,item,command ..." toggles the item's check mark, then runs the command.
  if (fields[0].substr(0, 5) == "check") {
    const std::string menu = fields.size() > 1 ? fields[1] : std::string();
    const int item = fields.size() > 2 ? static_cast<int>(LeadingNumber(fields[2])) : 0;
    if (MenuEvents* menus = TheMenuEvents()) menus->CheckMenuItem(menu, item);
    std::size_t skip = 0;
    for (int commas = 0; skip < commandLine.size() && commas < 3; ++skip) {
      if (commandLine[skip] == ',') ++commas;
    }
    fields = SplitCommandLine(fields.size() > 3 ? std::string_view(commandLine).substr(skip) : std::string_view());
  }
  const std::string& name = fields[0];
  DispatchOutcome out;
  out.command = name;
  if (name.empty()) return out;
  // Step 7: a document or address.
  if (name[0] == '!') {
    out.step = Step::Document;
    out.ok = OpenDocument(std::string_view(name).substr(1));
    return out;
  }
  // Step 8: a sheet reference.
  if (name[0] == '@') {
    out.step = Step::SheetReference;
    out.ok = GoToSheetReference(std::string_view(name).substr(1));
    return out;
  }
  // Step 9: commands that need no worksheet; from "Navigator" on (and everything after this
  // table) the command goes into the recent-commands list first.
  const bool programCommand = IsProgramCommand(name);
  if ((!programCommand || IsRecordedProgramCommand(name)) && !helpCaption.empty()) {
    if (MenuEvents* menus = TheMenuEvents()) menus->UpdateRecentMenuPopup(helpCaption, commandLine);
  }
  if (programCommand) {
    out.step = Step::ProgramCommand;
    out.ok = RunProgramCommand(fields);
    return out;
  }
  // Steps 10 to 12: direct actions on the active sheet.
  const bool sheetOpen = WorksheetOpen();
  if (sheetOpen && (IsDirectAction(name) || IsFormRegistered(name))) {
    // Every table command finds or writes the tag column by these two preferences: a
    // hand-edited empty one would make it take a blank header for the tag column.
    if (const std::string problem = TagSettingsProblem(); !problem.empty()) {
      ShowMessage(problem);
      out.step = IsDirectAction(name) ? Step::DirectAction : Step::Dialog;
      return out;
    }
  }
  if (sheetOpen) {
    if (name != "FillCells" && name != "TagCells") TrimSelectionToUsedRange();
    if (IsDirectAction(name)) {
      out.step = Step::DirectAction;
      out.ok = RunDirectAction(fields);
      return out;
    }
  }
  // Step 13: imports need no worksheet.
  if (name == "ImportODBC" || name == "ImportQB" || name == "ImportSA") return RunImport(fields);
  // Step 14.
  if (!sheetOpen) {
    ShowMessage(Msg(2565, "There are no worksheets open"));
    out.step = Step::NoWorksheet;
    return out;
  }
  // Step 15: the command's dialog. A name nobody knows does nothing.
  if (!IsFormRegistered(name)) {
    if (IsDialogCommand(name)) ShowNotAvailable(name);
    return out;
  }
  out.step = Step::Dialog;
  out.form = ShowForm(name);
  out.ok = out.form != nullptr;
  return out;
}

}  // namespace

bool IsDialogCommand(std::string_view name) {
  for (const char* key : DialogKeys()) {
    if (name == key) return true;
  }
  return IsFormRegistered(name);
}

DispatchOutcome DispatchCommand(const std::string& commandLine, const std::string& helpCaption) {
  // The caption the user started the command with names it in messages ("... is not available").
  const std::string previousCaption = gState().sCommandCaption;
  gState().sCommandCaption = helpCaption;
  struct Restore {
    std::string caption;
    ~Restore() { gState().sCommandCaption = caption; }
  } restore{previousCaption};
  // A newer version found by the check at start-up is told before the next command.
  if (const std::optional<std::string> notice = UpdateCheck::TakeBackgroundNotice()) ShowMessage(*notice);
  try {
    const std::vector<std::shared_ptr<Form>> before = Form::LoadedForms();
    DispatchOutcome out = DispatchSteps(commandLine, helpCaption);
    if (!out.form && out.ok && (out.step == Step::ProgramCommand || out.step == Step::Import)) {
      // A program command that opened a dialog (Preferences, About) or a tool window (the
      // navigators, Shortcuts): the front end drives it.
      for (const std::shared_ptr<Form>& f : Form::LoadedForms()) {
        const bool window = f->IsCommandDialog() || out.step == Step::ProgramCommand;
        if (window && std::find(before.begin(), before.end(), f) == before.end()) out.form = f;
      }
    }
    return out;
  } catch (const host::HostError& e) {
    Log({"Dispatch Error ", e.what()});
    ShowErrorReport(e.Number(), e.what());
  } catch (const std::exception& e) {
    Log({"Dispatch Error ", e.what()});
    ShowErrorReport(0, e.what());
  }
  return {Step::None, false, std::string(), nullptr};
}

void Dispatch(const std::string& commandLine, const std::string& helpCaption) {
  DispatchCommand(commandLine, helpCaption);
}

std::shared_ptr<Form> ShowForm(const std::string& name, std::shared_ptr<Form> form) {
  if (!form) form = CreateNewForm(name);
  if (!form) return nullptr;
  try {
    TheLanguage().LocalizeForm(*form);
    form->Load();
    if (!form->Initialize()) {
      form->Unload();
      return nullptr;
    }
    form->Show();
    return form;
  } catch (const std::exception& e) {
    Log({"*** Error: ShowForm(", name, "): ", e.what()});
    form->Unload();
    ShowMessage("The dialog " + name + " could not be opened: " + e.what());
    return nullptr;
  }
}

void RibbonHandler(const std::string& controlId, const std::string& tag) {
  Log({"Begin: RibbonHandler ", controlId});
  try {
    std::string book;
    std::string sheet;
    if (ParseWorkbooksMenuTag(controlId, tag, book, sheet)) {
      GoToSheetReference(book + "!" + sheet);
      if (MenuEvents* menus = TheMenuEvents()) menus->InvalidateRibbonControl("tfWorkbooksMenu");
    } else if (const RibbonCommand* c = FindRibbonCommand(controlId)) {
      Dispatch(c->commandLine, c->helpCaption);
    }
  } catch (const std::exception& e) {
    Log({"RibbonHandler Error ", e.what()});
  }
  Log({"End: RibbonHandler ", controlId});
}

void p_mctlBtnEvents_Click(const std::string& parameter, const std::string& caption, bool& cancelDefault) {
  cancelDefault = false;
  Log({"Begin: Dispatch ", parameter, ",", caption});
  try {
    Dispatch(parameter, caption);
    if (IsToolWindowOpen("Shortcuts")) SetToolWindowOpen("Shortcuts", true);
  } catch (const std::exception& e) {
    Log({"Dispatch Error ", e.what()});
  }
  // Closes the "Begin:" line, so the log's indentation does not grow with every click.
  Log({"End: Dispatch ", parameter, ",", caption});
}

void p_mctlCmbEvents_Change(const std::string& parameter, const std::string& caption) {
  Log({"Begin: ComboChange(", parameter, ",", caption, ")"});
  try {
    Dispatch(parameter, caption);
  } catch (const std::exception& e) {
    Log({"ComboChange Error ", e.what()});
  }
  Log({"End: ComboChange(", parameter, ",", caption, ")"});
}

}  // namespace tf
