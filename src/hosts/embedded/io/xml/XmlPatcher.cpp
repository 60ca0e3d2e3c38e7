#include "hosts/embedded/io/xml/XmlPatcher.h"

namespace tf::embedded::io {

bool XmlPatcher::SeekTo(std::string_view needle) {
  const std::size_t pos = src_.find(needle, at_);
  if (pos == std::string_view::npos) return false;
  out_.append(src_.substr(at_, pos - at_));
  at_ = pos;
  return true;
}

void XmlPatcher::Copy(std::size_t n) {
  n = std::min(n, src_.size() - at_);
  out_.append(src_.substr(at_, n));
  at_ += n;
}

std::string XmlPatcher::Finish() {
  out_.append(src_.substr(at_));
  at_ = src_.size();
  return std::move(out_);
}

}  // namespace tf::embedded::io
