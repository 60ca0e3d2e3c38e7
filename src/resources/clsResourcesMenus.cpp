// The menu operations of the resource object: attaching and removing the program's menus, and
// the parts of them that follow the user's work (recent commands, open workbooks, saved
// formats, check marks, cell-menu links, quick statistics).

#include <algorithm>
#include <stdexcept>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/host/Application.h"
#include "addin/host/CommandBars.h"
#include "addin/modPerUser.h"
#include "base/Text.h"
#include "resources/clsResources.h"
#include "resources/Messages.h"
#include "resources/RibbonCallbacks.h"

namespace tf {

namespace {

// Prefix of the quick-statistics and sheet-link captions; the adding and removing paths build
// captions through the same functions, so RemoveButton finds what was added.
constexpr std::string_view kProduct = "Tallyframe";
constexpr const char* kCustomUiNamespace = "http://schemas.microsoft.com/office/2006/01/customui";

clsResources::QuickStatsSource& QuickStatsSlot() {
  // A function-local static: one source shared by every clsResources object, empty until
  // SetQuickStatsSource installs one.
  static clsResources::QuickStatsSource source;
  return source;
}

// nullptr when there is no host application; each caller tests it before any host call.
host::Application* App() { return gState().application; }

// Escapes text for a double-quoted XML attribute, e.g. Q&A "1" becomes Q&amp;A &quot;1&quot;; line
// ends and tabs become character references because an XML parser turns raw ones inside attributes
// into spaces.
std::string XmlAttribute(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string QuickStatsCaption() { return std::string(kProduct) + Msg(2672, " Quick Stats"); }

std::string LinkCaption(clsResources::SheetLink kind) {
  switch (kind) {
    case clsResources::SheetLink::PreviousSheet: return std::string(kProduct) + Msg(1501, " Previous Sheet");
    case clsResources::SheetLink::OriginalSheet: return std::string(kProduct) + Msg(1502, " Original Sheet");
    case clsResources::SheetLink::OriginalRow: return std::string(kProduct) + Msg(1503, " Original Row");
  }
  return std::string(kProduct);
}

// Runs one host step, logging and skipping a host refusal.
template <class F>
void Guard(std::string_view where, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log({where, " ", e.what()});
  }
}

}  // namespace

void clsResources::SetQuickStatsSource(QuickStatsSource source) { QuickStatsSlot() = std::move(source); }

// The history is read once, on the first call, and then kept.
clsMenuCommandHistory& clsResources::MenuCommandHistory() {
  if (!commandHistory_) {
    commandHistory_ = std::make_unique<clsMenuCommandHistory>();
    commandHistory_->Load();
  }
  return *commandHistory_;
}

void clsResources::LoadAllMenus() {
  Log("LoadAllMenus");
  host::Application* app = App();
  if (!app) {
    Log("LoadAllMenus complete (no host application)");
    return;
  }
  const bool extended = modPerUser::ExtendedMenus();
  for (std::size_t i = 0; i < menuObjects_.Count(); ++i) {
    // Without extended menus only the first two menu sections in file order, indices 0 and 1, are
    // attached.
    if (!extended && i >= 2) break;
    clsMenu& menu = *menuObjects_.At(i);
    // Each attach is guarded, so one failing menu does not keep the others from attaching.
    Guard("LoadAllMenus", [&] { menu.Attach(*app, MenuCommandHistory()); });
  }
  UpdateSheetMenus();
  Log("LoadAllMenus complete");
}

bool clsResources::HookMenuEvents(host::CommandBarEvents& listener) {
  Log("Getting button and combo references");
  clsMenu* main = FindMenu("MainMenu");
  if (!main || !main->bAttached) {
    Log("Getting button and combo references failed: MainMenu is not attached");
    return false;
  }
  bool hooked = false;
  Guard("HookMenuEvents", [&] {
    // btnRef then cmbRef; a null source is skipped, and hooked becomes true once either has
    // subscribed.
    for (const host::CommandBarControlPtr& source : {main->btnRef, main->cmbRef}) {
      if (!source) continue;
      source->Subscribe(&listener);
      hooked = true;
    }
  });
  // The pointers are stored even when a subscription threw, since these lines are outside the
  // guard.
  gState().btnRef = main->btnRef.get();
  gState().cmbRef = main->cmbRef.get();
  return hooked;
}

void clsResources::UnloadAllMenus() {
  Log("Begin: UnloadAllMenus");
  // The event sources go with the menus; a subscription made through them stays (see
  // HookMenuEvents), the state's plain pointers do not.
  if (const clsMenu* main = FindMenu("MainMenu")) {
    // Cleared only while they still equal this main menu's sources.
    if (gState().btnRef == main->btnRef.get()) gState().btnRef = nullptr;
    if (gState().cmbRef == main->cmbRef.get()) gState().cmbRef = nullptr;
  }
  // Each clsMenu clears its own state first; the host controls are then deleted by tag below.
  for (std::size_t i = 0; i < menuObjects_.Count(); ++i) menuObjects_.At(i)->Clear();
  if (host::Application* app = App()) {
    Guard("UnloadAllMenus", [&] {
      host::CommandBars& bars = app->CommandBars();
      // Every control carrying the program's tag is deleted, each under its own guard, so one
      // refusal leaves the rest to be deleted.
      for (const host::CommandBarControlPtr& c : bars.FindControls(std::string(clsMenu::kMenuTag))) {
        Guard("UnloadAllMenus", [&] {
          if (c->Exists()) c->Delete();
        });
      }
      // Controls that earlier releases left in two menus of the menu bar.
      if (host::CommandBarPtr bar = bars.Find("Worksheet Menu Bar")) {
        for (const char* menuCaption : {"&Tools", "&Data"}) {
          host::CommandBarControlPtr popup = bar->Controls().Find(menuCaption);
          if (!popup || popup->Type() != host::ControlType::Popup) continue;
          host::CommandBarControls& controls = popup->Controls();
          // Backwards from Count to 1, because deleting item k shifts every later item down one
          // place in the host's 1-based collection.
          for (std::int32_t k = controls.Count(); k >= 1; --k) {
            host::CommandBarControlPtr c = controls.Item(k);
            for (std::string_view old : kOldMenuTags) {
              // A control matching either old tag is deleted once; break ends the tag loop for
              // that control.
              if (c->Tag() == old) {
                Guard("UnloadAllMenus", [&] { c->Delete(); });
                break;
              }
            }
          }
        }
      }
    });
  }
  Log("End: UnloadAllMenus");
}

void clsResources::SetMenuItems() {
  // Passes the history to every menu object in collection order.
  for (std::size_t i = 0; i < menuObjects_.Count(); ++i) menuObjects_.At(i)->SetLastCommandItems(MenuCommandHistory());
}

void clsResources::UpdateRecentMenuPopup(std::string_view caption, std::string_view param) {
  clsMenuCommandHistory& history = MenuCommandHistory();
  // Add comes first so the saved list and the refreshed menus both hold the new command; a failed
  // Save is only logged.
  history.Add(caption, param);
  if (!history.Save()) Log("UpdateRecentMenuPopup: the recent commands could not be stored");
  for (std::size_t i = 0; i < menuObjects_.Count(); ++i) menuObjects_.At(i)->FillRecentCommands(history);
  // SetMenuItems runs after the fill so the "..." items read the history with the new command
  // added.
  SetMenuItems();
}

void clsResources::UpdateSheetMenus(const host::WorkbookPtr& closing) {
  Log("Begin: UpdateSheetMenus Start");
  for (const char* popup : {"FormatCells", "FormatRows"}) {
    Log({"Begin: Update ", popup, " Menu "});
    // Each button's command is the pop-up name, a comma and the format: "FormatCells,Header" for a
    // format named Header.
    const std::string command = std::string(popup) + ",";
    for (std::size_t i = 0; i < menuObjects_.Count(); ++i) {
      clsMenu& menu = *menuObjects_.At(i);
      if (!menu.bAttached || !menu.IsMenuItem(popup)) continue;
      // The pop-up is emptied first, so rebuilding does not pile up buttons from earlier calls.
      menu.ClearPopup(popup);
      for (const std::string& format : cellFormatNames_) {
        menu.AddButtonToMenuItem(popup, MenuCaptionText(format), command + format);
      }
      // The separator sets the formats apart; with none there is nothing to set apart.
      menu.AddButtonToMenuItem(popup, "&Define Formats...", "DefineFormats", 0, !cellFormatNames_.empty());
    }
    Log({"End: Update ", popup, " Menu "});
  }

  Log("Begin: Update RecentCommandsPopup Menu ");
  for (std::size_t i = 0; i < menuObjects_.Count(); ++i) menuObjects_.At(i)->FillRecentCommands(MenuCommandHistory());
  SetMenuItems();
  Log("End: Update RecentCommandsPopup Menu ");

  Log("Begin: Update OpenBooks Menu ");
  host::Application* app = App();
  // With no host application the condition fails at once and no OpenBooks pop-up is touched.
  for (std::size_t i = 0; app && i < menuObjects_.Count(); ++i) {
    clsMenu& menu = *menuObjects_.At(i);
    if (!menu.bAttached || !menu.IsMenuItem("OpenBooks")) continue;
    menu.ClearPopup("OpenBooks");
    Guard("UpdateSheetMenus", [&] {
      for (std::int32_t b = 1; b <= app->WorkbookCount(); ++b) {
        host::WorkbookPtr book = app->WorkbookAt(b);
        // The book about to close is left out by comparing its pointer with closing.
        if (book == closing) continue;
        const std::string bookName = book->Name();
        host::CommandBarControlPtr popup = menu.AddPopupToMenuItem("OpenBooks", MenuCaptionText(bookName));
        if (!popup) continue;
        for (std::int32_t s = 1; s <= book->WorksheetCount(); ++s) {
          const std::string sheetName = book->WorksheetAt(s)->Name();
          // Each sheet has its own guard, so a failing sheet costs one button; a failure at book
          // level ends the outer guard and with it the remaining books.
          Guard("UpdateSheetMenus", [&] {
            clsMenu::NewControl(popup->Controls(), host::ControlType::Button, MenuCaptionText(sheetName), "",
                                0, false)
                ->SetParameter("@" + bookName + "!" + sheetName);
          });
        }
      }
    });
  }
  Log("End: Update OpenBooks Menu ");
  RefreshRibbonControl("tfWorkbooksMenu");
  Log("End: UpdateSheetsMenus Finished");
}

std::string clsResources::GetWorkbooksRibbonMenu(std::string_view id) const {
  Log({"GetWorkbooksRibbonMenu ", id});
  std::string out = std::string("<menu xmlns=\"") + kCustomUiNamespace + "\">";
  host::Application* app = App();
  if (app) {
    try {
      host::WorkbookPtr activeBook = app->ActiveWorkbook();
      // n numbers books and sheets in one sequence: two books of two and one sheets give ids
      // tfWorkbooks1 to tfWorkbooks3 for the first book and tfWorkbooks4 and tfWorkbooks5 for the
      // second.
      int n = 0;
      for (std::int32_t b = 1; b <= app->WorkbookCount(); ++b) {
        host::WorkbookPtr book = app->WorkbookAt(b);
        const bool isActiveBook = book == activeBook;
        // Only the active book looks up its active sheet; for other books activeSheet is null, so
        // none of their sheets gets the active image.
        host::WorksheetPtr activeSheet = isActiveBook ? book->ActiveSheet() : nullptr;
        out += "\n<menu id=\"tfWorkbooks" + std::to_string(++n) + "\" itemSize=\"normal\" label=\"" +
               XmlAttribute(book->Name()) + "\" imageMso=\"" + (isActiveBook ? "AcceptInvitation" : "ConvertToSmartArt") +
               "\">";
        for (std::int32_t s = 1; s <= book->WorksheetCount(); ++s) {
          host::WorksheetPtr sheet = book->WorksheetAt(s);
          // The tag carries both names as "b=<book> s=<sheet>", escaped like the label.
          out += "\n<button id=\"tfWorkbooks" + std::to_string(++n) + "\" tag=\"" +
                 XmlAttribute("b=" + book->Name() + " s=" + sheet->Name()) + "\" label=\"" + XmlAttribute(sheet->Name()) +
                 "\" onAction=\"RibbonHandler\" screentip=\"Open selected worksheet\" imageMso=\"" +
                 (sheet == activeSheet ? "AcceptInvitation" : "MicrosoftExcel") + "\"/>";
        }
        out += "\n</menu>";
      }
    } catch (const std::exception& e) {
      Log({"GetWorkbooksRibbonMenu ", e.what()});
    }
  }
  out += "\n</menu>";
  return out;
}

void clsResources::UpdateCheckboxMenus() {
  host::Application* app = App();
  host::WindowPtr window;
  host::WorksheetPtr sheet;
  if (app) {
    Guard("UpdateCheckboxMenus", [&] {
      // If the host refuses, whatever was not fetched stays null and the toggles that need it read
      // as off.
      window = app->ActiveWindow();
      sheet = app->ActiveSheet();
    });
  }
  struct Toggle {
    const char* command;
    const char* logName;
  };
  static constexpr Toggle kToggles[] = {
      {"Freeze", "Freeze"},
      {"ToggleGridLines", "GridLines"},
      {"ToggleZeroValues", "ZeroValues"},
      {"ToggleFormulas", "Formulas"},
      {"TogglePageBreaks", "PageBreaks"},
      {"ToggleRowColHeaders", "RowColHeaders"},
      {"SelectionNavigator", "SelectionNavigator"},
      {"Navigator", "Navigator"},
      {"Shortcuts", "Shortcuts"},
      {"WorkbookHistory", "WorkbookHistory"},
  };
  for (const Toggle& t : kToggles) {
    Log({"Begin: Update ", t.logName, " Menu "});
    const std::string_view command = t.command;
    bool on = false;
    Guard("UpdateCheckboxMenus", [&] {
      // Command names are matched exactly here; menu items are matched to them without regard to
      // case below.
      if (command == "Freeze") on = window && window->FreezePanes();
      else if (command == "ToggleGridLines") on = window && window->DisplayGridlines();
      else if (command == "ToggleZeroValues") on = window && window->DisplayZeros();
      else if (command == "ToggleFormulas") on = window && window->DisplayFormulas();
      else if (command == "TogglePageBreaks") on = sheet && sheet->DisplayPageBreaks();
      else if (command == "ToggleRowColHeaders") on = window && window->DisplayHeadings();
      else on = ToolWindowOpen(command);
    });
    for (std::size_t i = 0; i < menuObjects_.Count(); ++i) {
      clsMenu& menu = *menuObjects_.At(i);
      for (std::size_t k = 0; k < menu.MenuItems.Count(); ++k) {
        clsMenuItem& item = *menu.MenuItems.At(k);
        // Only check-box items whose command equals the toggle get the mark, so the same command
        // may be checked in several menus.
        if (item.bCheck && EqualsNoCase(item.Command, command)) item.SetChecked(on);
      }
    }
    Log({"End: Update ", t.logName, " Menu "});
  }
}

// Removes all three link kinds by caption; a missing CellMenu does nothing.
void clsResources::RemoveSheetLinksFromMenus() {
  clsMenu* menu = FindMenu("CellMenu");
  if (!menu) return;
  for (SheetLink kind : {SheetLink::PreviousSheet, SheetLink::OriginalSheet, SheetLink::OriginalRow}) {
    menu->RemoveButton(LinkCaption(kind));
  }
}

void clsResources::AddSheetLinkToMenus(const std::string& book, const std::string& sheet, std::int32_t row,
                                       SheetLink kind) {
  clsMenu* menu = FindMenu("CellMenu");
  // A menu that is not attached gets no link, and the call returns quietly.
  if (!menu || !menu->bAttached) return;
  // row is used only for OriginalRow: book Sales, sheet Jan, row 12 gives "@Sales!Jan:12"; the
  // other kinds give "@Sales!Jan".
  std::string param = "@" + book + "!" + sheet;
  if (kind == SheetLink::OriginalRow) {
    param += ':';
    param += std::to_string(row);
  }
  menu->AddButton(LinkCaption(kind), param);
}

bool clsResources::QuickStats(const host::Range& range) {
  const QuickStatsSource& source = QuickStatsSlot();
  if (!source) {
    Log("QuickStats: no statistics source installed");
    return false;
  }
  std::vector<std::string> lines;
  try {
    // A throwing source is logged and ends the call with false before any menu is touched.
    lines = source(range);
  } catch (const std::exception& e) {
    Log({"QuickStats ", e.what()});
    return false;
  }
  if (lines.empty()) return false;
  // Each line goes to the top of the pop-up: they are added bottom line first.
  std::reverse(lines.begin(), lines.end());
  const bool cell = AddQuickStatsToMenu("CellMenu", lines);
  const bool column = AddQuickStatsToMenu("ColumnMenu", lines);
  // Both menus are tried; the result is true when at least one got the pop-up.
  return cell || column;
}

bool clsResources::AddQuickStatsToMenu(std::string_view mnuName, const std::vector<std::string>& lines) {
  Log("AddQuickStatsToMenu Start");
  clsMenu* menu = FindMenu(mnuName);
  if (!menu) {
    Log({"AddQuickStatsToMenu Failed: Couldn't set Menu = Menus(", mnuName});
    return false;
  }
  if (!menu->bAttached) {
    Log("AddQuickStatsToMenu Failed: Menu.bAttached = False");
    return false;
  }
  // The old quick-stats pop-up is removed first, so repeated calls leave one pop-up, not several.
  menu->RemoveButton(QuickStatsCaption());
  host::CommandBarControlPtr popup = menu->AddPopup(QuickStatsCaption(), true);
  if (!popup) {
    Log("AddQuickStatsToMenu Failed: Couldn't add popup menu");
    return false;
  }
  for (const std::string& line : lines) {
    // A leading "-" marks a group: "-Sum 42" becomes caption "Sum 42" with a separator before it.
    const bool group = !line.empty() && line.front() == '-';
    const std::string caption = group ? line.substr(1) : line;
    // "Cancel" does nothing when a line is clicked.
    Guard("AddQuickStatsToMenu", [&] {
      clsMenu::NewControl(popup->Controls(), host::ControlType::Button, MenuCaptionText(caption), "Cancel", 0, group, 1);
    });
  }
  Log("AddQuickStatsToMenu End");
  return true;
}

void clsResources::RemoveQuickStatsFromMenus() {
  RemoveQuickStatsFromMenu("CellMenu");
  RemoveQuickStatsFromMenu("ColumnMenu");
}

void clsResources::RemoveQuickStatsFromMenu(std::string_view mnuName) {
  if (clsMenu* menu = FindMenu(mnuName)) menu->RemoveButton(QuickStatsCaption());
}

// A null sheet means the active sheet; a null result or the current sheet again changes nothing.
void clsResources::SetCurrentSheet(const host::WorksheetPtr& sheet) {
  host::WorksheetPtr target = sheet;
  if (!target) {
    if (host::Application* app = App()) Guard("SetCurrentSheet", [&] { target = app->ActiveSheet(); });
  }
  if (!target || target == currentSheet_) return;
  // previousSheet_ takes the old current sheet only when there was one: after A, B, B the current
  // is B and the previous is A.
  if (currentSheet_) previousSheet_ = currentSheet_;
  currentSheet_ = std::move(target);
}

std::string clsResources::GetMenuShortcuts(std::string_view menuName) const {
  const clsMenu* menu = FindMenu(menuName);
  return menu ? menu->Shortcuts() : std::string();
}

}  // namespace tf
