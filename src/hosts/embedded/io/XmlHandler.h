#pragma once
// What a reader of one XML part implements: element starts with their attributes and element
// ends, by local name ("c" for both <c> and <x:c>, since files differ in their prefixes).
// Text is collected by the parser on request (XmlParser::CaptureText).

#include <cstring>
#include <string_view>

namespace tf::embedded::io {

// The attributes of a start tag, looked up by local name.
class XmlAttrs {
 public:
  explicit XmlAttrs(const char** atts) : atts_(atts) {}
  // The value of the attribute, or nullptr when the tag has none. Namespace declarations
  // (xmlns, xmlns:r) never match.
  const char* Get(std::string_view local) const {
    for (const char** a = atts_; *a != nullptr; a += 2) {
      const char* name = a[0];
      if (name[0] == 'x' && std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':')) continue;
      const char* colon = std::strchr(name, ':');
      const char* localName = colon ? colon + 1 : name;
      if (local == localName) return a[1];
    }
    return nullptr;
  }
  std::string_view View(std::string_view local) const {
    const char* v = Get(local);
    return v ? std::string_view(v) : std::string_view();
  }
  bool Has(std::string_view local) const { return Get(local) != nullptr; }
  const char** Raw() const { return atts_; }

 private:
  const char** atts_;
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view name, const XmlAttrs& attrs) = 0;
  virtual void End(std::string_view name) = 0;
};

}  // namespace tf::embedded::io
