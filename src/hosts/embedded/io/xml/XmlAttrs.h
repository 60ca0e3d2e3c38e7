#pragma once
// The attributes of an XML start tag as expat hands them over (name, value, name, value, ...,
// nullptr), looked up by local name.

#include <cstring>
#include <string_view>

namespace tf::embedded::io {

class XmlAttrs {
 public:
  explicit XmlAttrs(const char** atts) : atts_(atts) {}
  // The value of the attribute, or nullptr when the tag has none. Namespace declarations
  // (xmlns, xmlns:r) never match. Called for every cell, so it compares by hand.
  const char* Get(std::string_view local) const {
    for (const char** a = atts_; *a != nullptr; a += 2) {
      if (Matches(a[0], local)) return a[1];
    }
    return nullptr;
  }
  // True when an attribute name's local part is `local`.
  static bool Matches(const char* name, std::string_view local) {
    const char* start = name;
    const char* p = name;
    for (; *p != '\0'; ++p) {
      if (*p == ':') start = p + 1;
    }
    const auto length = static_cast<std::size_t>(p - start);
    if (length != local.size() || std::memcmp(start, local.data(), length) != 0) return false;
    // "xmlns:r" has the local part "r" but declares a namespace.
    return !(start != name && name[0] == 'x' && std::strncmp(name, "xmlns:", 6) == 0) && !(start == name && length == 5 && local == "xmlns");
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

}  // namespace tf::embedded::io
