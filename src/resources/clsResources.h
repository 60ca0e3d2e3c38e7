#pragma once
// The resource object: the sections of the resource file (tally.dat in the program folder),
// read once into keyed collections whose names compare without regard to case.
//
// File syntax. Outside a section, a line that begins exactly (first column, lower case, one
// blank after the keyword) with "[variables ", "[stringtable ", "[textblock ", "[menu " or
// "'[menu " opens a section; its name is the rest of the line without its last character.
// Every other line outside a section is ignored. A section ends at a line whose text after
// leading blanks begins with "[/" (menus also "'[/"), or at the end of the file.
//  - variables:   "name=value", split at the first "="; no "=" means an empty value.
//  - stringtable: "key|text", split at the first "|"; no "|" means an empty text.
//    In both, blank lines and lines whose first non-blank character is ";" are skipped, and
//    every other line is used whole, leading blanks included.
//  - textblock:   every line is kept (see clsTextBlock).
//  - menu:        lines kept as written (ResourceMenuSection) and read into a clsMenu.
// Lines load the same whatever their line ends (CR LF, LF), with or without a UTF-8 byte-order
// mark, and with or without blanks at their end. A name defined twice in one section keeps the
// later value; a section whose kind and name repeat an earlier one replaces it (both logged).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addin/host/CommandBarEvents.h"
#include "addin/host/Range.h"
#include "addin/host/Worksheet.h"
#include "resources/KeyedCollection.h"
#include "resources/ResourceMenuSection.h"
#include "resources/clsMenu.h"
#include "resources/clsMenuCommandHistory.h"
#include "resources/clsResourceVariables.h"
#include "resources/clsStringTable.h"
#include "resources/clsTextBlock.h"

namespace tf {

class clsWorkbookHistory;

class clsResources {
 public:
  clsResources();
  ~clsResources();
  clsResources(const clsResources&) = delete;
  clsResources& operator=(const clsResources&) = delete;

  // Reads the whole file and adds its sections; with bMain the file name is remembered. False
  // (and a log line naming the file) when the file cannot be read; nothing is added then.
  bool Load(const std::string& sFile, bool bMain);
  // The same from text already in memory; sSource names it in the log.
  void LoadText(std::string_view text, std::string_view sSource);

  // Lookups by section name; a missing name throws std::out_of_range (callers guard it, or use
  // the Find forms, which give nullptr).
  const clsResourceVariables& Variables(std::string_view name) const;
  const clsStringTable& StringTables(std::string_view name) const;
  const clsTextBlock& TextBlocks(std::string_view name) const;
  clsMenu& Menus(std::string_view name) const;
  const clsResourceVariables* FindVariables(std::string_view name) const;
  const clsStringTable* FindStringTable(std::string_view name) const;
  const clsTextBlock* FindTextBlock(std::string_view name) const;
  clsMenu* FindMenu(std::string_view name) const;
  // A menu section as written in the file.
  const ResourceMenuSection& MenuSection(std::string_view name) const;
  const ResourceMenuSection* FindMenuSection(std::string_view name) const;

  // The whole collections, in file order.
  const KeyedCollection<std::shared_ptr<clsResourceVariables>>& VariableTables() const { return variables_; }
  const KeyedCollection<std::shared_ptr<clsStringTable>>& StringTableList() const { return stringTables_; }
  const KeyedCollection<std::shared_ptr<clsTextBlock>>& TextBlockList() const { return textBlocks_; }
  const KeyedCollection<ResourceMenuSection>& MenuSections() const { return menus_; }
  const KeyedCollection<std::shared_ptr<clsMenu>>& MenuList() const { return menuObjects_; }

  // Substitution through the table "main" (the text unchanged when there is none).
  std::string SubstituteVariables(std::string_view text) const;

  const std::string& FileName() const { return fileName_; }
  bool Loaded() const { return loaded_; }

  // The workbook history, read from the preferences when first asked for.
  clsWorkbookHistory& WorkbookHistory();
  // Records a workbook (its full path) at the top of the history, with the time and the
  // operating system's user, machine and domain names, and saves the history.
  void UpdateWorkbookHistory(const std::string& path);
  // Opens, through open, every workbook of the history marked to open automatically. open
  // returns false when the workbook could not be opened; that is logged and the rest go on.
  void AutoOpen(const std::function<bool(const std::string& path)>& open);

  // ---- Menus (clsResourcesMenus.cpp) ------------------------------------------------------
  // They work on the host application of the program-wide state (gState().application) and do
  // nothing while there is none. Host errors on single controls are logged and skipped.

  // The recent commands, read from the preferences when first asked for.
  clsMenuCommandHistory& MenuCommandHistory();
  // Attaches the menus in file order (only the first two while "ExtendedMenus" is off), then
  // updates the sheet menus.
  void LoadAllMenus();
  // Subscribes a listener to the clicks and changes of every button and combo box of the
  // program, through the event sources of "MainMenu" (btnRef, cmbRef; the host raises a
  // control's events for all controls sharing its tag), and records them in the program-wide
  // state. The subscription outlives a rebuild of the menus under the same tag. False when the
  // main menu is not attached.
  bool HookMenuEvents(host::CommandBarEvents& listener);
  // Deletes every control tagged "TallyframeMenuTag" (and those of older releases under
  // kOldMenuTags in "&Tools" and "&Data" of the menu bar) and the program's toolbars.
  void UnloadAllMenus();
  // The items with the parameter "..." show the newest recent command.
  void SetMenuItems();
  // Records a command in the recent-commands list (saved at once) and refreshes the menus.
  void UpdateRecentMenuPopup(std::string_view caption, std::string_view param);
  // Rebuilds the pop-ups "FormatCells", "FormatRows", "RecentCommandsPopup" and "OpenBooks",
  // and refreshes the ribbon's workbooks menu. A workbook about to close is left out.
  void UpdateSheetMenus(const host::WorkbookPtr& closing = nullptr);
  // The ribbon markup of the dynamic workbooks menu: every open workbook with its sheets.
  std::string GetWorkbooksRibbonMenu(std::string_view id) const;
  // Sets the check marks of the toggle commands from the active window and the tool windows.
  void UpdateCheckboxMenus();
  // The cell-menu links to the previous sheet, the original sheet and the original row.
  enum class SheetLink { PreviousSheet, OriginalSheet, OriginalRow };
  void RemoveSheetLinksFromMenus();
  // Adds a link to "CellMenu" whose command line is "@<book>!<sheet>" (":<row>" for a row).
  void AddSheetLinkToMenus(const std::string& book, const std::string& sheet, std::int32_t row,
                           SheetLink kind);
  // The quick statistics of a selection as a pop-up in "CellMenu" and "ColumnMenu". False
  // (nothing added) when the selection holds no number, date or text, or no quick-statistics
  // source is installed (SetQuickStatsSource).
  bool QuickStats(const host::Range& range);
  // lines: the pop-up's lines in the order they are added (each goes to the top, so they show
  // reversed); a leading "-" puts a separator before the line.
  bool AddQuickStatsToMenu(std::string_view mnuName, const std::vector<std::string>& lines);
  void RemoveQuickStatsFromMenus();
  void RemoveQuickStatsFromMenu(std::string_view mnuName);
  // The current and previous worksheet; nullptr stands for the active sheet.
  void SetCurrentSheet(const host::WorksheetPtr& sheet);
  const host::WorksheetPtr& CurrentSheet() const { return currentSheet_; }
  const host::WorksheetPtr& PreviousSheet() const { return previousSheet_; }
  // The menu's items as text, one line per item, fields separated by tabs; empty for a menu
  // that does not exist.
  std::string GetMenuShortcuts(std::string_view menuName) const;
  // The names of the saved cell formats listed by the pop-ups "FormatCells" and "FormatRows"
  // (the format templates fill them in).
  void SetCellFormatNames(std::vector<std::string> names) { cellFormatNames_ = std::move(names); }
  const std::vector<std::string>& CellFormatNames() const { return cellFormatNames_; }

  // What computes the quick-statistics lines of a selection, top to bottom as the pop-up shows
  // them (the statistics library's QuickStatsOf; the start-up installs it); no lines when the
  // selection has no number, date or text.
  using QuickStatsSource = std::function<std::vector<std::string>(const host::Range&)>;
  static void SetQuickStatsSource(QuickStatsSource source);

  // Tags under which older releases left controls in "&Tools" and "&Data".
  static constexpr std::string_view kOldMenuTags[] = {"TallyMenuTag", "TallyDataMenuTag"};

 private:
  KeyedCollection<std::shared_ptr<clsResourceVariables>> variables_;
  KeyedCollection<std::shared_ptr<clsStringTable>> stringTables_;
  KeyedCollection<std::shared_ptr<clsTextBlock>> textBlocks_;
  KeyedCollection<ResourceMenuSection> menus_;
  KeyedCollection<std::shared_ptr<clsMenu>> menuObjects_;
  std::unique_ptr<clsMenuCommandHistory> commandHistory_;
  host::WorksheetPtr currentSheet_;
  host::WorksheetPtr previousSheet_;
  std::vector<std::string> cellFormatNames_;
  std::unique_ptr<clsWorkbookHistory> workbookHistory_;
  std::string fileName_;
  bool loaded_ = false;
};

}  // namespace tf
