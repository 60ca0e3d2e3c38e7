#include "hosts/embedded/io/xlsx/ThemeReader.h"

#include <cstdlib>

namespace tf::embedded::io {

void ThemeReader::Start(std::string_view name, const XmlAttrs& a) {
  if (name == "minorFont") {
    inMinorFont_ = true;
    return;
  }
  if (inMinorFont_ && name == "latin" && minorFont.empty()) {
    minorFont = a.View("typeface");
    return;
  }
  if (name == "clrScheme") {
    inScheme_ = true;
    return;
  }
  if (!inScheme_) return;
  static const std::pair<std::string_view, int> kSlots[] = {
      {"lt1", 0}, {"dk1", 1}, {"lt2", 2}, {"dk2", 3}, {"accent1", 4}, {"accent2", 5},
      {"accent3", 6}, {"accent4", 7}, {"accent5", 8}, {"accent6", 9}, {"hlink", 10}, {"folHlink", 11},
  };
  for (const auto& [slotName, index] : kSlots) {
    if (name == slotName) {
      slot_ = index;
      return;
    }
  }
  if (slot_ < 0) return;
  const char* value = nullptr;
  if (name == "srgbClr") value = a.Get("val");
  else if (name == "sysClr") value = a.Get("lastClr");
  if (value == nullptr) return;
  char* end = nullptr;
  const unsigned long rgb = std::strtoul(value, &end, 16);
  if (end != value && *end == '\0' && rgb <= 0xFFFFFF) {
    colors[static_cast<std::size_t>(slot_)] = static_cast<std::uint32_t>(rgb);
    found[static_cast<std::size_t>(slot_)] = true;
  }
}

void ThemeReader::End(std::string_view name) {
  if (name == "minorFont") inMinorFont_ = false;
  else if (name == "clrScheme") inScheme_ = false;
  else if (slot_ >= 0 && (name == "lt1" || name == "dk1" || name == "lt2" || name == "dk2" || name.substr(0, 6) == "accent" ||
                          name == "hlink" || name == "folHlink")) {
    slot_ = -1;
  }
}

}  // namespace tf::embedded::io
