#pragma once
// Range.Font: the font of a range's cells. Getters give nothing when the cells differ.

#include <optional>
#include <string>

#include "addin/host/Range.h"

namespace tf::host {

class Font {
 public:
  explicit Font(Range range) : range_(std::move(range)) {}

  std::optional<std::string> Name() const;
  void SetName(const std::string& name) const;
  std::optional<double> Size() const;
  void SetSize(double points) const;
  std::optional<bool> Bold() const;
  void SetBold(bool on) const;
  std::optional<bool> Italic() const;
  void SetItalic(bool on) const;
  std::optional<std::int32_t> Underline() const;  // xlUnderlineStyle... values
  void SetUnderline(std::int32_t style) const;
  std::optional<bool> Strikethrough() const;
  void SetStrikethrough(bool on) const;
  std::optional<double> Color() const;            // the host's long (BGR)
  void SetColor(double color) const;
  std::optional<std::int32_t> ColorIndex() const;
  void SetColorIndex(std::int32_t index) const;
  std::optional<std::string> FontStyle() const;   // "Regular", "Bold", "Italic", "Bold Italic"

 private:
  Range range_;
};

}  // namespace tf::host
