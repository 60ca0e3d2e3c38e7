/*
 * Implements host::Window by resolving the workbook's current view controller afresh on each call,
 * through the Controller helper. Frozen panes and split values go through the view's freeze and
 * split interfaces, and the scroll position through its pane. Display switches and zoom are read
 * and written as controller properties. Host row and column numbers are 1-based, and the office's
 * pane positions are 0-based.
 */
#include "hosts/calc/CalcWindow.h"

#include <cmath>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/sheet/XViewSplitable.hpp>

#include "addin/host/HostError.h"
#include "hosts/calc/CalcWorkbook.h"
#include "hosts/calc/OfficeCall.h"
#include "hosts/calc/UnoValues.h"

namespace tf::calc {

namespace uno = css::uno;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {
// Throws kObjectRequired when the workbook object is gone or no longer exists in the office, and a
// plain HostError when the document has no current controller.
Reference<css::frame::XController> Controller(const std::weak_ptr<CalcWorkbook>& weak) {
  auto book = weak.lock();
  if (!book || !book->Exists()) throw host::HostError("The workbook of this window is closed.", host::HostError::kObjectRequired);
  Reference<css::frame::XController> c = Reference<css::frame::XModel>(book->Document(), UNO_QUERY_THROW)->getCurrentController();
  if (!c.is()) throw host::HostError("The workbook has no window in LibreOffice Calc.");
  return c;
}

}  // namespace

host::WorksheetPtr CalcWindow::ActiveSheet() const {
  auto book = book_.lock();
  // Delegates to the workbook, so the sheet handle comes from its cache.
  if (!book) throw host::HostError("The workbook of this window is closed.", host::HostError::kObjectRequired);
  return book->ActiveSheet();
}

bool CalcWindow::FreezePanes() const {
  // Reports only frozen panes; a plain split that is not frozen is not counted.
  return Office("FreezePanes", [&] { return Reference<css::sheet::XViewFreezable>(Controller(book_), UNO_QUERY_THROW)->hasFrozenPanes(); });
}

void CalcWindow::SetFreezePanes(bool on) {
  Office("FreezePanes", [&] {
    auto c = Controller(book_);
    Reference<css::sheet::XViewFreezable> f(c, UNO_QUERY_THROW);
    if (!on) {
      // Freezing at (0, 0) removes the freeze.
      f->freezeAtPosition(0, 0);
      return;
    }
    // Rows above and columns left of the active cell, counted from the scroll position.
    Reference<css::sheet::XViewPane> pane(c, UNO_QUERY_THROW);
    auto sheet = ActiveSheet();
    CellRef active = sheet->ActiveCell();
    // Example: with the active cell at column 3, row 5 (C5) and the view scrolled to column 0, row
    // 0, the freeze covers 2 columns and 4 rows. An active cell at or left of the first visible
    // column gives 0.
    sal_Int32 cols = std::max(0, active.col - 1 - pane->getFirstVisibleColumn());
    sal_Int32 rows = std::max(0, active.row - 1 - pane->getFirstVisibleRow());
    f->freezeAtPosition(cols, rows);
  });
}

// The office marks its split interface deprecated but offers no other way to read where the
// panes are split; the call is kept, its warning silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::int32_t CalcWindow::SplitRow() const {
  return Office("SplitRow", [&] { return Reference<css::sheet::XViewSplitable>(Controller(book_), UNO_QUERY_THROW)->getSplitRow(); });
}

std::int32_t CalcWindow::SplitColumn() const {
  return Office("SplitColumn", [&] { return Reference<css::sheet::XViewSplitable>(Controller(book_), UNO_QUERY_THROW)->getSplitColumn(); });
}
#pragma GCC diagnostic pop

void CalcWindow::SetSplitRow(std::int32_t rows) {
  // Keeps the current split column, read again inside this call, and applies the new rows through
  // freezing, so the panes end up frozen.
  Office("SplitRow", [&] { Reference<css::sheet::XViewFreezable>(Controller(book_), UNO_QUERY_THROW)->freezeAtPosition(SplitColumn(), rows); });
}

void CalcWindow::SetSplitColumn(std::int32_t cols) {
  // Mirror of SetSplitRow: the current split row is kept, and the new column count is applied by
  // freezing.
  Office("SplitColumn", [&] { Reference<css::sheet::XViewFreezable>(Controller(book_), UNO_QUERY_THROW)->freezeAtPosition(cols, SplitRow()); });
}

std::int32_t CalcWindow::ScrollRow() const {
  // The pane's first visible row is 0-based, so row 0 is reported as 1.
  return Office("ScrollRow", [&] { return Reference<css::sheet::XViewPane>(Controller(book_), UNO_QUERY_THROW)->getFirstVisibleRow() + 1; });
}

std::int32_t CalcWindow::ScrollColumn() const {
  return Office("ScrollColumn", [&] { return Reference<css::sheet::XViewPane>(Controller(book_), UNO_QUERY_THROW)->getFirstVisibleColumn() + 1; });
}

void CalcWindow::SetScrollRow(std::int32_t row) {
  // Values below 1 are treated as 1, so 0 and -5 both scroll to the top row.
  Office("ScrollRow", [&] { Reference<css::sheet::XViewPane>(Controller(book_), UNO_QUERY_THROW)->setFirstVisibleRow(std::max(row, 1) - 1); });
}

void CalcWindow::SetScrollColumn(std::int32_t col) {
  Office("ScrollColumn", [&] { Reference<css::sheet::XViewPane>(Controller(book_), UNO_QUERY_THROW)->setFirstVisibleColumn(std::max(col, 1) - 1); });
}

bool CalcWindow::Flag(const char* property) const {
  return Office("Window setting", [&] {
    // The property must hold a boolean; any other type makes get<bool> throw.
    return Reference<css::beans::XPropertySet>(Controller(book_), UNO_QUERY_THROW)->getPropertyValue(OUString::createFromAscii(property)).get<bool>();
  });
}

void CalcWindow::SetFlag(const char* property, bool on) {
  Office("Window setting", [&] {
    Reference<css::beans::XPropertySet>(Controller(book_), UNO_QUERY_THROW)->setPropertyValue(OUString::createFromAscii(property), uno::Any(on));
  });
}

// Host settings map to the controller's properties ShowGrid, ShowZeroValues, ShowFormulas and
// HasColumnRowHeaders.
bool CalcWindow::DisplayGridlines() const { return Flag("ShowGrid"); }
void CalcWindow::SetDisplayGridlines(bool on) { SetFlag("ShowGrid", on); }
bool CalcWindow::DisplayZeros() const { return Flag("ShowZeroValues"); }
void CalcWindow::SetDisplayZeros(bool on) { SetFlag("ShowZeroValues", on); }
bool CalcWindow::DisplayFormulas() const { return Flag("ShowFormulas"); }
void CalcWindow::SetDisplayFormulas(bool on) { SetFlag("ShowFormulas", on); }
bool CalcWindow::DisplayHeadings() const { return Flag("HasColumnRowHeaders"); }
void CalcWindow::SetDisplayHeadings(bool on) { SetFlag("HasColumnRowHeaders", on); }

std::int32_t CalcWindow::Zoom() const {
  return Office("Zoom", [&] {
    // The office holds the zoom as a 16-bit percentage, which is widened here.
    return static_cast<std::int32_t>(
        Reference<css::beans::XPropertySet>(Controller(book_), UNO_QUERY_THROW)->getPropertyValue("ZoomValue").get<sal_Int16>());
  });
}

void CalcWindow::SetZoom(std::int32_t percent) {
  // Checked before any office call: 5 is refused, while 10 and 400 are accepted.
  if (percent < 10 || percent > 400) throw host::HostError("The zoom must lie between 10 and 400.");
  Office("Zoom", [&] {
    Reference<css::beans::XPropertySet>(Controller(book_), UNO_QUERY_THROW)->setPropertyValue("ZoomValue", uno::Any(static_cast<sal_Int16>(percent)));
  });
}

// Kept only in this object; the office's window is not shown or hidden by it.
bool CalcWindow::Visible() const { return visible_; }
void CalcWindow::SetVisible(bool on) { visible_ = on; }

// Points to pixels at the screen's 96 dots per inch and the window's zoom.
std::int32_t CalcWindow::PointsToScreenPixelsX(double points) const {
  // Each call reads the zoom from the office. Example: 72 points at zoom 100 gives 96 pixels, and
  // at zoom 150 gives 144.
  return static_cast<std::int32_t>(std::lround(points * 96.0 / 72.0 * Zoom() / 100.0));
}
// The same factor serves both axes.
std::int32_t CalcWindow::PointsToScreenPixelsY(double points) const { return PointsToScreenPixelsX(points); }

}  // namespace tf::calc
