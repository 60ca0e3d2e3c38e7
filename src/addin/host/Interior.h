#pragma once
// Range.Interior: the fill of a range's cells. Getters give nothing when the cells differ.

#include <optional>

#include "addin/host/Range.h"

namespace tf::host {

class Interior {
 public:
  explicit Interior(Range range) : range_(std::move(range)) {}

  std::optional<double> Color() const;  // the host's long (BGR); white (16777215) without fill
  void SetColor(double color) const;    // also makes the fill solid when it had none
  std::optional<std::int32_t> ColorIndex() const;  // xlColorIndexNone without fill
  void SetColorIndex(std::int32_t index) const;
  std::optional<std::int32_t> Pattern() const;     // xlPattern... values
  void SetPattern(std::int32_t pattern) const;
  std::optional<double> PatternColor() const;
  void SetPatternColor(double color) const;
  std::optional<std::int32_t> PatternColorIndex() const;
  void SetPatternColorIndex(std::int32_t index) const;

 private:
  Range range_;
};

}  // namespace tf::host
