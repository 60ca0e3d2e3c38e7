#include "hosts/embedded/StringPool.h"

#include <cstring>

namespace tf::embedded {

namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
}

StringPool::StringPool() : index_(1024, 0) { Intern(std::string_view()); }

std::uint32_t StringPool::Hash(std::string_view text) {
  // FNV-1a: short texts dominate, and it needs no setup.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

const char* StringPool::Store(std::string_view text) {
  if (text.empty()) return "";
  if (text.size() > kChunkBytes / 4) {
    // A long text gets a chunk of its own, so it never wastes the rest of a shared chunk.
    auto block = std::make_unique<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    const char* p = block.get();
    chunks_.insert(chunks_.begin(), std::move(block));  // keep the current chunk last
    arenaBytes_ += text.size();
    return p;
  }
  if (chunks_.empty() || chunkUsed_ + text.size() > chunkSize_) {
    chunks_.push_back(std::make_unique<char[]>(kChunkBytes));
    chunkUsed_ = 0;
    chunkSize_ = kChunkBytes;
    arenaBytes_ += kChunkBytes;
  }
  char* p = chunks_.back().get() + chunkUsed_;
  std::memcpy(p, text.data(), text.size());
  chunkUsed_ += text.size();
  return p;
}

void StringPool::Grow() {
  std::vector<std::uint32_t> bigger(index_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  for (std::uint32_t slot : index_) {
    if (slot == 0) continue;
    std::size_t i = entries_[slot - 1].hash & mask;
    while (bigger[i] != 0) i = (i + 1) & mask;
    bigger[i] = slot;
  }
  index_.swap(bigger);
}

std::uint32_t StringPool::Intern(std::string_view text) {
  const std::uint32_t h = Hash(text);
  const std::size_t mask = index_.size() - 1;
  std::size_t i = h & mask;
  while (index_[i] != 0) {
    const Entry& e = entries_[index_[i] - 1];
    if (e.hash == h && e.size == text.size() && std::memcmp(e.data, text.data(), text.size()) == 0) {
      return index_[i] - 1;
    }
    i = (i + 1) & mask;
  }
  const auto id = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back({Store(text), static_cast<std::uint32_t>(text.size()), h});
  index_[i] = id + 1;
  if (entries_.size() * 2 > index_.size()) Grow();
  return id;
}

std::int64_t StringPool::Find(std::string_view text) const {
  const std::uint32_t h = Hash(text);
  const std::size_t mask = index_.size() - 1;
  std::size_t i = h & mask;
  while (index_[i] != 0) {
    const Entry& e = entries_[index_[i] - 1];
    if (e.hash == h && e.size == text.size() && std::memcmp(e.data, text.data(), text.size()) == 0) {
      return index_[i] - 1;
    }
    i = (i + 1) & mask;
  }
  return -1;
}

std::size_t StringPool::MemoryBytes() const {
  return arenaBytes_ + entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(std::uint32_t) +
         chunks_.capacity() * sizeof(void*);
}

}  // namespace tf::embedded
