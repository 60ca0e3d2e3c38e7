#pragma once
// A named list of saved cell formats (the formats of the templates), each entry with a caption
// (its name) and a free parameter. Entries are numbered from 1.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Variant.h"
#include "table/clsCellFormat.h"

namespace tf {

class clsCellFormats {
 public:
  void Add(const clsCellFormat& format, const std::string& caption, const Variant& param = Variant());
  void Clear() { entries_.clear(); }
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Out of range: an empty caption and parameter, a null format.
  std::string Caption(std::int32_t i) const;
  Variant Param(std::int32_t i) const;
  const clsCellFormat* Item(std::int32_t i) const;
  // The first entry of that caption (without regard to case), or null.
  const clsCellFormat* Find(const std::string& caption) const;

 private:
  struct Entry {
    clsCellFormat format;
    std::string caption;
    Variant param;
  };
  const Entry* At(std::int32_t i) const {
    return i >= 1 && i <= Count() ? &entries_[static_cast<std::size_t>(i - 1)] : nullptr;
  }
  std::vector<Entry> entries_;
};

}  // namespace tf
