/*
 * Counts one engine's bytes against its limit. Charge refuses before counting, while Grow counts
 * first and then refuses. Scope keeps a per-thread pointer to the active account and restores the
 * previous one when it ends, so nested runs unwind correctly.
 */
#include "script/vbs/MemoryAccount.h"

#include <string>

#include "script/vbs/ScriptError.h"

namespace tf::vbs {

namespace {
thread_local MemoryAccount* g_active = nullptr;
}  // namespace

MemoryAccount* MemoryAccount::Make(std::size_t limitBytes, std::size_t maxArrayElements) {
  return new MemoryAccount(limitBytes, maxArrayElements);
}

void MemoryAccount::Refuse() const {
  // The limit is shown in whole megabytes, rounded down by integer division.
  throw ScriptException(err::kOutOfMemory, "Out of memory: the script's texts and arrays would hold more than " +
                                               std::to_string(limit_ / (1024 * 1024)) + " MB");
}

void MemoryAccount::Charge(std::size_t bytes) {
  // The first test keeps limit_ - used_ from wrapping after Grow has gone past the limit. For
  // example, with limit 100 and 90 used, 10 more bytes pass and 11 throw.
  if (used_ >= limit_ || bytes > limit_ - used_) Refuse();
  used_ += bytes;
}

void MemoryAccount::Grow(std::size_t bytes) {
  used_ += bytes;
  if (used_ > limit_) Refuse();
}

void MemoryAccount::CheckElements(std::size_t count) const {
  if (count > maxArrayElements_) throw ScriptException(err::kOutOfMemory);
}

MemoryAccount* MemoryAccount::Active() { return g_active; }

MemoryAccount::Scope::Scope(MemoryAccount* account) : saved_(g_active) { g_active = account; }

MemoryAccount::Scope::~Scope() { g_active = saved_; }

}  // namespace tf::vbs
