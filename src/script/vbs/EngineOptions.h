#pragma once
// The limits that keep a script from taking the process down with it: deep recursion, huge texts
// and arrays. Exceeding one is a runtime error in the script, never a crash.

#include <cstddef>

namespace tf::vbs {

struct EngineOptions {
  // Longest text a script may build (characters); longer gives "Out of memory" (7) for String
  // and Space, "Out of string space" (14) for concatenation and replacement.
  std::size_t maxStringLength = 64u * 1024 * 1024;
  // Most elements one array may have ("Out of memory", 7), wherever the array is made.
  std::size_t maxArrayElements = 16u * 1024 * 1024;
  // Most memory the texts and arrays of one engine's scripts may hold together, in bytes
  // ("Out of memory", 7, naming the limit).
  std::size_t maxScriptMemory = std::size_t{1024} * 1024 * 1024;
  // Deepest nesting of procedure calls, Execute and Eval ("Out of stack space", 28).
  int maxCallDepth = 2000;
  // Most machine stack the engine lets a run use, whatever the depth; it also never goes within
  // a safety margin of the end of the thread's stack.
  std::size_t maxStackBytes = 6u * 1024 * 1024;
  // How often loops and calls ask the cancel hook: every this many iterations or calls.
  unsigned cancelPollInterval = 4096;
};

}  // namespace tf::vbs
