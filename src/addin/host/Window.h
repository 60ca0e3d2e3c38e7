#pragma once
// A workbook window. Its display switches, frozen panes and scroll position are those of the
// window's active sheet (each sheet keeps its own, as in the host's files).

#include <cstdint>
#include <memory>

#include "addin/host/Worksheet.h"

namespace tf::host {

class Window {
 public:
  virtual ~Window() = default;

  virtual WorksheetPtr ActiveSheet() const = 0;
  // Frozen panes. Setting true freezes the rows above and the columns left of the active
  // cell (counted from the scroll position); false releases them.
  virtual bool FreezePanes() const = 0;
  virtual void SetFreezePanes(bool on) = 0;
  virtual std::int32_t SplitRow() const = 0;     // rows above the split (0 none)
  virtual std::int32_t SplitColumn() const = 0;
  virtual void SetSplitRow(std::int32_t rows) = 0;
  virtual void SetSplitColumn(std::int32_t cols) = 0;
  virtual std::int32_t ScrollRow() const = 0;    // first row in view
  virtual std::int32_t ScrollColumn() const = 0;
  virtual void SetScrollRow(std::int32_t row) = 0;
  virtual void SetScrollColumn(std::int32_t col) = 0;

  virtual bool DisplayGridlines() const = 0;
  virtual void SetDisplayGridlines(bool on) = 0;
  virtual bool DisplayZeros() const = 0;
  virtual void SetDisplayZeros(bool on) = 0;
  virtual bool DisplayFormulas() const = 0;
  virtual void SetDisplayFormulas(bool on) = 0;
  virtual bool DisplayHeadings() const = 0;
  virtual void SetDisplayHeadings(bool on) = 0;
  virtual std::int32_t Zoom() const = 0;
  virtual void SetZoom(std::int32_t percent) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool on) = 0;

  // Screen position of a point offset on the sheet, for dialogs placed at a cell.
  virtual std::int32_t PointsToScreenPixelsX(double points) const = 0;
  virtual std::int32_t PointsToScreenPixelsY(double points) const = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace tf::host
