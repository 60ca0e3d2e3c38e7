#pragma once
// Reads which cell comments are shown permanently: the "x:Visible" flag of each note shape
// in a sheet's VML drawing part (the only place the file says so).

#include <cstdint>
#include <string>

#include "hosts/embedded/Sheet.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class VmlNotesReader : public XmlPartReader {
 public:
  explicit VmlNotesReader(Sheet& sheet) : sheet_(sheet) {}
  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

 private:
  Sheet& sheet_;
  bool inNote_ = false;
  bool visible_ = false;
  bool inRow_ = false, inColumn_ = false;
  std::int64_t row_ = -1, col_ = -1;
};

}  // namespace tf::embedded::io
