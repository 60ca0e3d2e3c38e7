#pragma once
// What a reader of one XML part implements: element starts with their attributes and element
// ends, by local name ("c" for both <c> and <x:c>, since files differ in their prefixes).
// Text is collected by the parser on request (XmlParser::CaptureText).

#include <string_view>

#include "hosts/embedded/io/xml/XmlAttrs.h"

namespace tf::embedded::io {

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const XmlAttrs& attrs) = 0;
  virtual void End(std::string_view name) = 0;
};

}  // namespace tf::embedded::io
