#pragma once
// The texts of one workbook, each stored once. Cells refer to a text by its id; ids are
// stable for the life of the pool (texts are never removed, so an id read once stays valid).
// Storage is an arena of large chunks plus an open-addressing hash index, so a short text
// costs its bytes plus about 20 bytes of bookkeeping.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tf::embedded {

class StringPool {
 public:
  StringPool();
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;

  // The id of the text, adding it when new. Id 0 is always the empty text.
  std::uint32_t Intern(std::string_view text);
  // The id of the text, or -1 when the pool does not hold it.
  std::int64_t Find(std::string_view text) const;
  // The text of an id. The view stays valid for the life of the pool.
  std::string_view Get(std::uint32_t id) const { return {entries_[id].data, entries_[id].size}; }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(entries_.size()); }
  // Bytes held by the pool (arena, entries and index), for memory measurements.
  std::size_t MemoryBytes() const;

 private:
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t hash;
  };
  static std::uint32_t Hash(std::string_view text);
  const char* Store(std::string_view text);
  void Grow();

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> index_;  // id + 1, 0 = free slot; size is a power of two
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::size_t chunkSize_ = 0;
  std::size_t arenaBytes_ = 0;
};

}  // namespace tf::embedded
