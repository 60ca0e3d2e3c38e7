#pragma once
// Reads the shared-string table: each entry's text (the runs of rich text joined, phonetic
// guides left out) interned once in the workbook's string pool, so cells refer to it by id.

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/embedded/StringPool.h"
#include "hosts/embedded/io/WarningList.h"
#include "hosts/embedded/io/xml/XmlPartReader.h"

namespace tf::embedded::io {

class SharedStringsReader : public XmlPartReader {
 public:
  SharedStringsReader(StringPool& pool, WarningList& warnings, std::uint64_t partBytes)
      : pool_(pool), warnings_(warnings), partBytes_(partBytes) {}

  void Start(std::string_view name, const XmlAttrs& attrs) override;
  void End(std::string_view name) override;

  // The string id of each entry, in table order.
  std::vector<std::uint32_t>& Ids() { return ids_; }

 private:
  StringPool& pool_;
  WarningList& warnings_;
  std::uint64_t partBytes_;
  std::vector<std::uint32_t> ids_;
  std::string current_;
  bool inItem_ = false;
  bool inPhonetic_ = false;
  bool inText_ = false;
};

}  // namespace tf::embedded::io
