#include "hosts/embedded/io/xlsx/SharedStringsReader.h"

#include <algorithm>

#include "hosts/embedded/io/xlsx/OoxmlText.h"

namespace tf::embedded::io {

void SharedStringsReader::Start(std::string_view name, const XmlAttrs& a) {
  if (name == "t") {
    if (inItem_ && !inPhonetic_) {
      inText_ = true;
      parser_->CaptureText();
    }
  } else if (name == "si") {
    inItem_ = true;
    current_.clear();
  } else if (name == "r") {
    if (inItem_) warnings_.Add("character formatting within cell texts (rich text) was not kept; the texts were");
  } else if (name == "rPh") {
    inPhonetic_ = true;
  } else if (name == "sst") {
    // Reserve for the count the table declares, but never more than its size could hold
    // (an entry takes at least 9 bytes of XML), so a lying count cannot claim memory.
    const std::int64_t count = IntAttr(a.Get("uniqueCount"), 0);
    if (count > 0) ids_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, partBytes_ / 9 + 1)));
  }
}

void SharedStringsReader::End(std::string_view name) {
  if (name == "t") {
    if (inText_) {
      current_ += parser_->TakeText();
      inText_ = false;
    }
  } else if (name == "si") {
    inItem_ = false;
    DecodeEscapes(current_);
    ids_.push_back(pool_.Intern(current_));
  } else if (name == "rPh") {
    inPhonetic_ = false;
  }
}

}  // namespace tf::embedded::io
