/*
 * Exposes a workbook's window by reading and writing the SheetView of that book's active sheet.
 * Every view property goes through View, which locks the weak workbook handle and throws once the
 * book is gone or closed, so the window never keeps its workbook alive. The freeze and split
 * setters keep splitRows, splitCols, paneTopLeft and frozen consistent with one another.
 * Visibility belongs to the workbook rather than the sheet.
 */
#include "hosts/embedded/EmbeddedWindow.h"

#include <cmath>

#include "addin/host/HostError.h"
#include "hosts/embedded/EmbeddedWorkbook.h"

namespace tf::embedded {

using host::HostError;

SheetView& EmbeddedWindow::View() const {
  auto book = book_.lock();
  if (!book || !book->Exists()) throw HostError("Object required: the window's workbook has been closed", HostError::kObjectRequired);
  Book& b = book->Model();
  if (b.SheetCount() == 0) throw HostError("The window shows no sheet");
  // activeSheet is clamped into 0..SheetCount-1, so an out-of-range index reads the nearest sheet
  // instead of failing; the empty book was ruled out just above.
  return b.SheetAt(std::clamp(b.activeSheet, 0, b.SheetCount() - 1)).view;
}

host::WorksheetPtr EmbeddedWindow::ActiveSheet() const {
  auto book = book_.lock();
  // A closed book gives nullptr here rather than the error the view properties throw.
  if (!book || !book->Exists()) return nullptr;
  return book->ActiveSheet();
}

bool EmbeddedWindow::FreezePanes() const { return View().frozen; }

void EmbeddedWindow::SetFreezePanes(bool on) {
  SheetView& v = View();
  if (!on) {
    // Unfreezing also drops both splits and puts the lower pane back at the scroll position.
    v.frozen = false;
    v.splitRows = v.splitCols = 0;
    v.paneTopLeft = v.topLeft;
    return;
  }
  // The panes freeze above and left of the active cell, counted from the first cell in view.
  const std::int32_t rows = std::max(0, v.activeCell.row - v.topLeft.row);
  const std::int32_t cols = std::max(0, v.activeCell.col - v.topLeft.col);
  // With the active cell at topLeft nothing freezes and the view is left exactly as it was,
  // including any earlier freeze.
  if (rows == 0 && cols == 0) return;
  v.frozen = true;
  v.splitRows = rows;
  v.splitCols = cols;
  v.paneTopLeft = CellPos{v.topLeft.row + rows, v.topLeft.col + cols};
}

std::int32_t EmbeddedWindow::SplitRow() const { return View().splitRows; }
std::int32_t EmbeddedWindow::SplitColumn() const { return View().splitCols; }

void EmbeddedWindow::SetSplitRow(std::int32_t rows) {
  SheetView& v = View();
  // rows counts rows above the split, so 0 is allowed and kMaxRows itself is not.
  if (rows < 0 || rows >= kMaxRows) throw HostError("Unable to set the SplitRow property: not a row count");
  v.splitRows = rows;
  v.paneTopLeft.row = v.topLeft.row + rows;
  // Clearing both splits also ends a freeze, while setting a split never turns freezing on.
  if (v.splitRows == 0 && v.splitCols == 0) v.frozen = false;
}

void EmbeddedWindow::SetSplitColumn(std::int32_t cols) {
  SheetView& v = View();
  if (cols < 0 || cols >= kMaxCols) throw HostError("Unable to set the SplitColumn property: not a column count");
  v.splitCols = cols;
  v.paneTopLeft.col = v.topLeft.col + cols;
  if (v.splitRows == 0 && v.splitCols == 0) v.frozen = false;
}

std::int32_t EmbeddedWindow::ScrollRow() const { return View().topLeft.row; }
std::int32_t EmbeddedWindow::ScrollColumn() const { return View().topLeft.col; }

void EmbeddedWindow::SetScrollRow(std::int32_t row) {
  // Rows are 1-based, up to kMaxRows inclusive, unlike the split count.
  if (row < 1 || row > kMaxRows) throw HostError("Unable to set the ScrollRow property: not a row");
  View().topLeft.row = row;
}

void EmbeddedWindow::SetScrollColumn(std::int32_t col) {
  if (col < 1 || col > kMaxCols) throw HostError("Unable to set the ScrollColumn property: not a column");
  View().topLeft.col = col;
}

bool EmbeddedWindow::DisplayGridlines() const { return View().showGridLines; }
void EmbeddedWindow::SetDisplayGridlines(bool on) { View().showGridLines = on; }
bool EmbeddedWindow::DisplayZeros() const { return View().showZeros; }
void EmbeddedWindow::SetDisplayZeros(bool on) { View().showZeros = on; }
bool EmbeddedWindow::DisplayFormulas() const { return View().showFormulas; }
void EmbeddedWindow::SetDisplayFormulas(bool on) { View().showFormulas = on; }
bool EmbeddedWindow::DisplayHeadings() const { return View().showHeadings; }
void EmbeddedWindow::SetDisplayHeadings(bool on) { View().showHeadings = on; }
std::int32_t EmbeddedWindow::Zoom() const { return View().zoom; }

void EmbeddedWindow::SetZoom(std::int32_t percent) {
  // Both ends of the range are allowed.
  if (percent < 10 || percent > 400) throw HostError("Unable to set the Zoom property: zoom runs from 10 to 400 percent");
  View().zoom = percent;
}

bool EmbeddedWindow::Visible() const {
  auto book = book_.lock();
  // A closed or vanished book reads as not visible instead of throwing, whereas SetVisible throws.
  return book && book->Exists() && book->WindowVisible();
}

void EmbeddedWindow::SetVisible(bool on) {
  auto book = book_.lock();
  if (!book || !book->Exists()) throw HostError("Object required: the window's workbook has been closed", HostError::kObjectRequired);
  book->SetWindowVisible(on);
}

// A screen of 96 pixels to the inch, the window at the screen's origin.
std::int32_t EmbeddedWindow::PointsToScreenPixelsX(double points) const {
  // At 72 points to the inch, 72 points give 96 pixels and 9 points give 12; lround rounds halves
  // away from zero.
  return static_cast<std::int32_t>(std::lround(points * 96.0 / 72.0));
}

std::int32_t EmbeddedWindow::PointsToScreenPixelsY(double points) const {
  return static_cast<std::int32_t>(std::lround(points * 96.0 / 72.0));
}

}  // namespace tf::embedded
