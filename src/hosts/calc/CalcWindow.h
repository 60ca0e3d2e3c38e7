/*
 * Implements host::Window over a weak link to its workbook, so it neither keeps the workbook alive
 * nor survives its closing. Every property except visibility is fetched from the office on each
 * call.
 */
#pragma once
// The window of a Calc document: its view controller's frozen panes, scroll position, zoom
// and display switches.

#include <memory>

#include "addin/host/Window.h"

namespace tf::calc {

class CalcWorkbook;

class CalcWindow final : public host::Window {
 public:
  // The weak pointer lets a closed or destroyed workbook turn later calls into kObjectRequired
  // errors instead of dangling.
  explicit CalcWindow(std::weak_ptr<CalcWorkbook> book) : book_(std::move(book)) {}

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
  // Read and write one boolean property of the view controller by its office name.
  bool Flag(const char* property) const;
  void SetFlag(const char* property, bool on);

  std::weak_ptr<CalcWorkbook> book_;
  // Starts true and is never synchronised with the office.
  bool visible_ = true;
};

}  // namespace tf::calc
