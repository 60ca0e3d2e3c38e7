#pragma once
// One conditional-format rule of a worksheet, by its position in the sheet's list of rules.

#include <cstdint>

#include "addin/host/Worksheet.h"

namespace tf::host {

class FormatCondition {
 public:
  FormatCondition(WorksheetPtr sheet, std::int32_t index) : sheet_(std::move(sheet)), index_(index) {}

  std::int32_t Index() const { return index_; }
  // Sets one property of the rule's format: the font, interior and border properties of
  // StyleProperty (borders with an edge), and NumberFormat.
  void SetFormat(StyleProperty property, const Variant& value, BorderIndex edge = BorderIndex::All) const;

 private:
  WorksheetPtr sheet_;
  std::int32_t index_;
};

}  // namespace tf::host
