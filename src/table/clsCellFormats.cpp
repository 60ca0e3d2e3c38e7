/*
 * Keeps the saved formats as caption, format and parameter entries in the order they were added.
 * The numbered reads go through At, which maps numbers from 1 onto the vector and turns any number
 * out of range into an empty result.
 */
#include "table/clsCellFormats.h"

#include "base/Text.h"

namespace tf {

void clsCellFormats::Add(const clsCellFormat& format, const std::string& caption, const Variant& param) {
  entries_.push_back(Entry{format, caption, param});
}

std::string clsCellFormats::Caption(std::int32_t i) const { return At(i) ? At(i)->caption : std::string(); }

Variant clsCellFormats::Param(std::int32_t i) const { return At(i) ? At(i)->param : Variant(); }

const clsCellFormat* clsCellFormats::Item(std::int32_t i) const { return At(i) ? &At(i)->format : nullptr; }

// This is a linear scan, so when captions repeat, the entry added earliest wins.
const clsCellFormat* clsCellFormats::Find(const std::string& caption) const {
  for (const Entry& e : entries_) {
    if (EqualsNoCase(e.caption, caption)) return &e.format;
  }
  return nullptr;
}

}  // namespace tf
