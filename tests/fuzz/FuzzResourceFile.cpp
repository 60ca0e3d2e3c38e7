// Any bytes as a resource file: loading and substituting never crash or hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "resources/clsResources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tf::clsResources res;
  res.LoadText(text, "fuzz");
  for (const auto& [name, table] : res.VariableTables()) {
    for (const auto& [key, value] : table->Items()) table->SubstituteVariables(value);
  }
  for (const auto& [name, block] : res.TextBlockList()) block->Items();
  return 0;
}
