#pragma once
// The memory a script's texts and arrays hold, counted against its engine's limit, and the
// most elements one array may have. Each text and array made while an engine runs is counted
// on that engine's account until it is freed, whoever holds it by then; so one script cannot
// take the process's memory however it builds its data.

#include <cstddef>
#include <cstdint>

namespace tf::vbs {

class MemoryAccount {
 public:
  static MemoryAccount* Make(std::size_t limitBytes, std::size_t maxArrayElements);
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }

  // Counts `bytes` more, or throws "Out of memory" (7) and counts nothing when the total would
  // pass the limit.
  void Charge(std::size_t bytes);
  // Counts `bytes` more for what has already grown; throws 7 afterwards when past the limit.
  void Grow(std::size_t bytes);
  void Free(std::size_t bytes) noexcept { used_ -= bytes < used_ ? bytes : used_; }
  std::size_t Used() const { return used_; }
  std::size_t MaxArrayElements() const { return maxArrayElements_; }
  // "Out of memory" (7) when an array of `count` elements would pass the element limit.
  void CheckElements(std::size_t count) const;

  // The account of the engine running on this thread, or null outside a run.
  static MemoryAccount* Active();
  // Makes an account the active one for its lifetime (runs can nest, also across engines).
  class Scope {
   public:
    explicit Scope(MemoryAccount* account);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    MemoryAccount* saved_;
  };

 private:
  MemoryAccount(std::size_t limitBytes, std::size_t maxArrayElements)
      : limit_(limitBytes), maxArrayElements_(maxArrayElements) {}
  [[noreturn]] void Refuse() const;

  std::uint32_t refs_ = 1;
  std::size_t used_ = 0;
  std::size_t limit_;
  std::size_t maxArrayElements_;
};

}  // namespace tf::vbs
