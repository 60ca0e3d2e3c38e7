// Fuzzes the script engine end to end: compiles and runs any text under small limits (texts,
// arrays, the memory they hold, call depth, and a budget of loop iterations enforced through the cancel hook), so that
// the interpreter, the operators and the runtime library meet arbitrary values.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/vbs/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tf::vbs::EngineOptions options;
  options.maxStringLength = 16 * 1024;
  options.maxArrayElements = 16 * 1024;
  options.maxScriptMemory = 64u * 1024 * 1024;
  options.maxCallDepth = 200;
  options.cancelPollInterval = 1;
  tf::vbs::Engine engine(options);
  int budget = 2000;
  engine.SetCancelHook([&budget] { return --budget < 0; });
  engine.Execute(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
