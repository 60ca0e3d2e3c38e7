/*
 * Gives each Object a process-wide serial number at construction and deletes it by default when
 * its last reference goes. It also folds ASCII letters so that member names can be matched without
 * regard to case.
 */
#include "script/vbs/Object.h"

#include <atomic>

namespace tf::vbs {

namespace {
// Atomic only so that engines on different threads never hand out the same number.
std::atomic<std::uint64_t> g_nextSerial{1};
}

Object::Object() : serial_(g_nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

bool Object::Enumerate(std::vector<Value>&) { return false; }

void Object::FinalRelease() { delete this; }

// Folds only A to Z, so non-ASCII letters must match byte for byte. Sizes are compared first
// because folding never changes the length.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string LowerName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace tf::vbs
