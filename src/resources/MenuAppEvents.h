#pragma once
// The menus' share of the host application's events: what the program shows in the host's
// menus follows the user's work. A listener of the application's events; the front end
// subscribes it (Application::Subscribe) once the menus are built. It works on the resource
// object in force (gState().resources); host errors end the step quietly, as the host's own
// action must go on in any case.
//
// On a right-click in a worksheet:
//  - the quick-statistics pop-ups of the cell and column menus are removed;
//  - on a single cell, the sheet links of the cell menu are rebuilt: " Previous Sheet" to the
//    previous current sheet, and on a result sheet (its cell A1 describes it, "Tallyframe ..."
//    with a line "From <book>!<sheet>" or "From <sheet>") " Original Sheet" to that source and,
//    on a data row with a number in the column "OriginalRow", " Original Row" to that row;
//  - on one area one column wide and two or more rows high, the quick statistics of the
//    selection are added to both menus (clsResources::QuickStats).
// When a sheet is activated it becomes the current sheet and the check marks follow its
// window. When a workbook is opened, created or about to close, or gets a new sheet, the
// sheet menus are rebuilt (a closing workbook is left out of them).

#include <cstdint>
#include <string>

#include "addin/host/ApplicationEvents.h"

namespace tf {

class MenuAppEvents : public host::ApplicationEvents {
 public:
  static MenuAppEvents& Instance();

  void SheetBeforeRightClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;
  void SheetActivate(const host::WorksheetPtr& sheet) override;
  void WorkbookOpen(const host::WorkbookPtr& book) override;
  void NewWorkbook(const host::WorkbookPtr& book) override;
  void WorkbookNewSheet(const host::WorkbookPtr& book, const host::WorksheetPtr& sheet) override;
  void WorkbookBeforeClose(const host::WorkbookPtr& book, bool& cancel) override;

  // The source a result sheet names in its description (its "From " line): workbook and sheet,
  // the workbook empty when the line names a sheet only. False when the sheet is no result
  // sheet.
  static bool ResultSource(const host::Worksheet& sheet, std::string& book, std::string& source);
};

}  // namespace tf
