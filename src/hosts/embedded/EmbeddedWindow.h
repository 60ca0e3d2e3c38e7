#pragma once
// The window of an embedded workbook. Display switches, panes and scrolling are kept per
// sheet (as the host's files keep them), so the window reads and writes its active sheet's.

#include <memory>

#include "addin/host/Window.h"
#include "hosts/embedded/SheetParts.h"

namespace tf::embedded {

class EmbeddedWorkbook;

class EmbeddedWindow final : public host::Window {
 public:
  explicit EmbeddedWindow(std::weak_ptr<EmbeddedWorkbook> book) : book_(std::move(book)) {}

  host::WorksheetPtr ActiveSheet() const override;
  bool FreezePanes() const override;
  void SetFreezePanes(bool on) override;
  std::int32_t SplitRow() const override;
  std::int32_t SplitColumn() const override;
  void SetSplitRow(std::int32_t rows) override;
  void SetSplitColumn(std::int32_t cols) override;
  std::int32_t ScrollRow() const override;
  std::int32_t ScrollColumn() const override;
  void SetScrollRow(std::int32_t row) override;
  void SetScrollColumn(std::int32_t col) override;
  bool DisplayGridlines() const override;
  void SetDisplayGridlines(bool on) override;
  bool DisplayZeros() const override;
  void SetDisplayZeros(bool on) override;
  bool DisplayFormulas() const override;
  void SetDisplayFormulas(bool on) override;
  bool DisplayHeadings() const override;
  void SetDisplayHeadings(bool on) override;
  std::int32_t Zoom() const override;
  void SetZoom(std::int32_t percent) override;
  bool Visible() const override;
  void SetVisible(bool on) override;
  std::int32_t PointsToScreenPixelsX(double points) const override;
  std::int32_t PointsToScreenPixelsY(double points) const override;

 private:
  SheetView& View() const;
  std::weak_ptr<EmbeddedWorkbook> book_;
};

}  // namespace tf::embedded
