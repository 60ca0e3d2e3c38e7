#pragma once
// The fixture of the look tests: one virtual display and one office with the extension
// installed, shared by every case of the executable (an office start costs seconds); each
// case gets a workbook of its own. Helpers find the office's windows and controls in its
// accessibility tree and work them with the real mouse and keyboard (xdotool).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <com/sun/star/accessibility/XAccessibleContext.hpp>
#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>

#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/calc/CalcApplication.h"
#include "hosts/calc/OfficeProcess.h"
#include "VirtualDisplay.h"

namespace tf::calc {

using AccessibleContext = css::uno::Reference<css::accessibility::XAccessibleContext>;
using ContextTest = std::function<bool(const AccessibleContext&)>;

std::string S(const rtl::OUString& s);
bool Showing(const AccessibleContext& c);
// The first context below `root` (itself included) that the test accepts, depth first.
AccessibleContext Find(const AccessibleContext& root, const ContextTest& test, int depth = 12);
// The window's controls, "role:name" each, for a failure's message.
std::string Describe(const AccessibleContext& window);
// A control that shows the text, in its name or as its text (a message box's text is a
// read-only text field).
ContextTest ShowsText(const std::string& text);
ContextTest Role(sal_Int16 role, const std::string& namePart = std::string());

class CalcLook : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static VirtualDisplay& Display();
  static test::OfficeProcess& Office();

  css::uno::Reference<css::frame::XController> Controller();
  css::uno::Reference<css::frame::XFrame> Frame();
  // The office's top windows (the document's frame, dialogs, message boxes, menus) as the
  // accessibility tree shows them.
  std::vector<AccessibleContext> TopWindows();
  // The showing top window with that role whose name holds `title`, or nothing.
  AccessibleContext ShownWindow(sal_Int16 role, const std::string& title);
  bool WindowShowing(sal_Int16 role, const std::string& title) { return ShownWindow(role, title).is(); }
  // The same, waited for up to 60 s.
  AccessibleContext WaitForWindow(sal_Int16 role, const std::string& title);
  // The showing top window that shows the text somewhere, waited for up to `seconds`.
  AccessibleContext WaitForWindowShowing(const std::string& text, int seconds = 60);
  bool WaitUntil(const std::function<bool()>& done, int seconds = 60);
  // A real mouse click in the middle of the control, as a user makes it.
  void Click(const AccessibleContext& c);
  // A PNG of the whole screen; the file must be a real picture, not only a name.
  void Screenshot(const std::string& name);

  // The command line dispatched as the menu's item does (a plain dispatch: the user's choice,
  // dialog and status window in the office); options as the dispatch's "Arguments".
  void DispatchFromMenu(const std::string& commandLine, const std::vector<std::string>& options = {});
  // The same, waited for as a macro waits for it; true when the command reported success.
  bool DispatchAndWait(const std::string& commandLine, const std::vector<std::string>& options, std::string& said);

  // Where the cell (1-based) of the active sheet shows on the screen, its middle; false when
  // the grid does not show it.
  bool CellOnScreen(int row, int col, css::awt::Point& at);
  // Double-clicks / right-clicks the cell of the active sheet with the real mouse.
  void DoubleClickCell(int row, int col);
  void RightClickCell(int row, int col);
  // The view's active sheet and its selection ("A3:C4"), as the office shows them.
  std::string ActiveSheetName();
  std::string SelectionAddress();

  std::string shots;
  std::shared_ptr<CalcApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
};

}  // namespace tf::calc
