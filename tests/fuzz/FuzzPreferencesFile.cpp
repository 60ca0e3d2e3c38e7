// Any bytes as a preferences file: reading never fails, and what is read survives being
// written and read again unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "addin/PreferencesDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tf::PreferencesDocument doc = tf::PreferencesDocument::Parse(text);
  const std::string written = doc.Serialize();
  std::vector<std::string> problems;
  const tf::PreferencesDocument again = tf::PreferencesDocument::Parse(written, &problems);
  if (!problems.empty() || again.Serialize() != written) std::abort();
  for (const auto& section : doc.Sections()) {
    for (const auto& entry : section.entries) {
      const std::string* v = again.Find(section.name, entry.key);
      if (!v || *v != entry.value) std::abort();
    }
  }
  return 0;
}
