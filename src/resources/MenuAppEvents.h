#pragma once
// The context menus' part of the host's right-click: before the cell menu shows, the program
// refreshes what it adds to it. A listener of the host application's events; the front end
// subscribes it (Application::Subscribe) once the menus are built.
//
// On a right-click in a worksheet:
//  - the quick-statistics pop-ups of the cell and column menus are removed;
//  - on a single cell, the sheet links of the cell menu are rebuilt: " Previous Sheet" to the
//    previous current sheet, and on a result sheet (its cell A1 describes it, "Tallyframe ..."
//    with a line "From <book>!<sheet>" or "From <sheet>") " Original Sheet" to that source and,
//    on a data row with a number in the column "OriginalRow", " Original Row" to that row;
//  - on one area one column wide and two or more rows high, the quick statistics of the
//    selection are added to both menus (clsResources::QuickStats).
// It works on the resource object in force (gState().resources); host errors end the step
// quietly, as the host's own menu must show in any case.

#include <cstdint>
#include <string>

#include "addin/host/ApplicationEvents.h"

namespace tf {

class ContextMenuEvents : public host::ApplicationEvents {
 public:
  static ContextMenuEvents& Instance();

  void SheetBeforeRightClick(const host::WorksheetPtr& sheet, const host::Range& target, bool& cancel) override;

  // The source a result sheet names in its description (its "From " line): workbook and sheet,
  // the workbook empty when the line names a sheet only. False when the sheet is no result
  // sheet.
  static bool ResultSource(const host::Worksheet& sheet, std::string& book, std::string& source);
};

}  // namespace tf
