#pragma once
// Base of the readers of one XML part: runs an XmlParser over a part with itself as the
// handler, and gives the handler methods the parser (for CaptureText, TakeText and Fail).

#include <cstdint>
#include <functional>
#include <string_view>

#include "hosts/embedded/io/xml/XmlParser.h"

namespace tf::embedded::io {

class XmlPartReader : public XmlHandler {
 public:
  void ParsePart(Package& package, std::string_view part, std::string_view label, int maxDepth,
                 const std::function<void(std::uint64_t)>& progress = {}) {
    XmlParser parser(*this, maxDepth);
    parser_ = &parser;
    struct Reset {
      XmlParser*& p;
      ~Reset() { p = nullptr; }
    } reset{parser_};
    parser.ParsePart(package, part, label, progress);
  }
  void ParseText(std::string_view text, std::string_view what, int maxDepth) {
    XmlParser parser(*this, maxDepth);
    parser_ = &parser;
    struct Reset {
      XmlParser*& p;
      ~Reset() { p = nullptr; }
    } reset{parser_};
    parser.ParseText(text, what);
  }

 protected:
  XmlParser* parser_ = nullptr;
};

}  // namespace tf::embedded::io
