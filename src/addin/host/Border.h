#pragma once
// Range.Borders (index All: the four edges and the inside lines together) and
// Range.Borders(index) (one edge). Getters give nothing when the lines differ.

#include <optional>

#include "addin/host/Range.h"

namespace tf::host {

class Border {
 public:
  Border(Range range, BorderIndex index) : range_(std::move(range)), index_(index) {}

  std::optional<std::int32_t> LineStyle() const;  // xlContinuous, xlDash ..., xlLineStyleNone
  void SetLineStyle(std::int32_t style) const;
  std::optional<std::int32_t> Weight() const;     // xlHairline, xlThin, xlMedium, xlThick
  void SetWeight(std::int32_t weight) const;
  std::optional<double> Color() const;
  void SetColor(double color) const;
  std::optional<std::int32_t> ColorIndex() const;
  void SetColorIndex(std::int32_t index) const;

 private:
  Range range_;
  BorderIndex index_;
};

}  // namespace tf::host
