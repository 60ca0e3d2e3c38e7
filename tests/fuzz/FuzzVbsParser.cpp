// Fuzzes the script engine's scanner, parser and resolver: any text must give a program or a
// compile error, never a crash, a hang or a sanitizer report.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/vbs/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tf::vbs::Engine engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!engine.Check(text)) {
    const tf::vbs::ScriptError& e = engine.LastError();
    if (e.number == 0 || e.description.empty()) __builtin_trap();
  }
  return 0;
}
