#include "hosts/embedded/StringPool.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

namespace tf::embedded {

namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
}

StringPool::StringPool() : index_(1024, Slot{0, 0, 0}) { Intern(std::string_view()); }

std::uint32_t StringPool::Hash(std::string_view text) {
  // Eight bytes a step, each step mixed by a multiplication, then a final mix, so that texts
  // differing only in their last characters (codes, numbers as text) spread over the table's
  // low bits.
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(n) * 0xFF51AFD7ED558CCDull);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  if (i < n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p + i, n - i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

void StringPool::PrefetchMatch(const LookupKey& key, bool bytes) const {
  if (key.shortText) return;
  const std::size_t mask = index_.size() - 1;
  // A few slots only: a prefetch that finds nothing costs nothing but the missed chance.
  std::size_t i = key.hash & mask;
  for (int step = 0; step < 4 && index_[i].idPlus1 != 0; ++step, i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.hash != key.hash || slot.tag != key.tag) continue;
    const std::uint32_t id = slot.idPlus1 - 1;
    if (bytes) __builtin_prefetch(entries_[id].data);
    else __builtin_prefetch(&entries_[id]);
    return;
  }
}

std::uint64_t StringPool::Tag(std::string_view text) {
  std::uint64_t tag = static_cast<std::uint64_t>(std::min<std::size_t>(text.size(), 255)) << 56;
  const std::size_t n = std::min<std::size_t>(text.size(), 7);
  for (std::size_t i = 0; i < n; ++i) tag |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return tag;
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
  std::vector<Slot> bigger(index_.size() * 2, Slot{0, 0, 0});
  const std::size_t mask = bigger.size() - 1;
  for (const Slot& slot : index_) {
    if (slot.idPlus1 == 0) continue;
    std::size_t i = slot.hash & mask;
    while (bigger[i].idPlus1 != 0) i = (i + 1) & mask;
    bigger[i] = slot;
  }
  index_.swap(bigger);
}

std::int64_t StringPool::Find(std::string_view text) const {
  const std::uint32_t h = Hash(text);
  const std::uint64_t tag = Tag(text);
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = h & mask; index_[i].idPlus1 != 0; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.hash != h || slot.tag != tag) continue;
    const std::uint32_t id = slot.idPlus1 - 1;
    if (text.size() <= 7) return id;  // the tag holds the whole text
    const Entry& e = entries_[id];
    if (e.size == text.size() && std::memcmp(e.data, text.data(), text.size()) == 0) return id;
  }
  return -1;
}

std::uint32_t StringPool::Intern(std::string_view text, const LookupKey& key) {
  const std::uint32_t h = key.hash;
  const std::uint64_t tag = key.tag;
  const std::size_t mask = index_.size() - 1;
  std::size_t i = h & mask;
  for (; index_[i].idPlus1 != 0; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.hash != h || slot.tag != tag) continue;
    const std::uint32_t id = slot.idPlus1 - 1;
    if (text.size() <= 7) return id;
    const Entry& e = entries_[id];
    if (e.size == text.size() && std::memcmp(e.data, text.data(), text.size()) == 0) return id;
  }
  const Entry entry{Store(text), static_cast<std::uint32_t>(text.size()), h};
  std::uint32_t id;
  if (free_.empty()) {
    id = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry);
  } else {
    id = free_.back();
    free_.pop_back();
    entries_[id] = entry;
  }
  index_[i] = Slot{h, id + 1, tag};
  ++added_;
  if ((entries_.size() - free_.size()) * 2 > index_.size()) Grow();
  return id;
}

std::size_t StringPool::MemoryBytes() const {
  return arenaBytes_ + entries_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(Slot) +
         chunks_.capacity() * sizeof(void*) + free_.capacity() * sizeof(std::uint32_t);
}

void StringPool::Reclaim(const std::vector<bool>& used) {
  // Kept texts stay where they are (a view of one stays good); a chunk of the arena goes when
  // it holds no kept text. Texts came in chunk by chunk, so the texts a command replaced fill
  // whole chunks of their own.
  std::vector<std::pair<const char*, std::size_t>> bases;  // chunk start, position in chunks_
  bases.reserve(chunks_.size());
  for (std::size_t i = 0; i < chunks_.size(); ++i) bases.emplace_back(chunks_[i].get(), i);
  std::sort(bases.begin(), bases.end(), [](const auto& x, const auto& y) { return std::less<const char*>()(x.first, y.first); });
  std::vector<std::size_t> chunkBytes(chunks_.size(), kChunkBytes);
  std::vector<char> live(chunks_.size(), 0);
  if (chunkSize_ != 0 && !chunks_.empty()) live.back() = 1;  // the chunk new texts go to
  free_.clear();
  std::size_t kept = 0;
  for (std::size_t id = 1; id < entries_.size(); ++id) {
    Entry& e = entries_[id];
    if (IsFree(static_cast<std::uint32_t>(id))) {
      free_.push_back(static_cast<std::uint32_t>(id));
      continue;
    }
    const auto after = std::upper_bound(bases.begin(), bases.end(), e.data, [](const char* p, const auto& base) {
      return std::less<const char*>()(p, base.first);
    });
    const std::size_t chunk = std::prev(after)->second;
    if (e.size > kChunkBytes / 4) chunkBytes[chunk] = e.size;  // a long text's own chunk
    if (id < used.size() && used[id]) {
      live[chunk] = 1;
      ++kept;
    } else {
      e = Entry{"", 0, 0};
      free_.push_back(static_cast<std::uint32_t>(id));
    }
  }
  std::reverse(free_.begin(), free_.end());  // the lowest id last: it is reused first
  std::size_t to = 0;
  for (std::size_t i = 0; i < chunks_.size(); ++i) {
    if (live[i]) chunks_[to++] = std::move(chunks_[i]);
    else arenaBytes_ -= chunkBytes[i];
  }
  if (to == 0 || !live.back()) chunkUsed_ = chunkSize_ = 0;  // the next short text starts a chunk
  chunks_.resize(to);
  // Free ids at the end are given up rather than kept on the list (it holds them first).
  std::size_t tail = 0;
  while (tail + 1 < entries_.size() && IsFree(static_cast<std::uint32_t>(entries_.size() - 1 - tail))) ++tail;
  entries_.resize(entries_.size() - tail);
  free_.erase(free_.begin(), free_.begin() + static_cast<std::ptrdiff_t>(tail));
  // The index loses the dropped texts' slots in one pass in slot order. With linear probing a
  // freed slot may cut a kept text off from its home slot, so each kept slot then moves to the
  // first free slot on its way from home. The pass starts at a slot that was free before, where
  // no probe sequence crosses: every slot before the one at hand is then where it stays.
  const std::size_t mask = index_.size() - 1;
  std::size_t start = 0;
  while (index_[start].idPlus1 != 0) ++start;  // the index is never more than half full
  for (Slot& slot : index_) {
    if (slot.idPlus1 == 0) continue;
    const std::uint32_t id = slot.idPlus1 - 1;
    if (id >= entries_.size() || IsFree(id)) slot = Slot{0, 0, 0};
  }
  for (std::size_t step = 1; step < index_.size(); ++step) {
    const std::size_t i = (start + step) & mask;
    if (index_[i].idPlus1 == 0) continue;
    for (std::size_t j = index_[i].hash & mask; j != i; j = (j + 1) & mask) {
      if (index_[j].idPlus1 != 0) continue;
      index_[j] = index_[i];
      index_[i] = Slot{0, 0, 0};
      break;
    }
  }
  kept_ = kept;
  added_ = 0;
}

}  // namespace tf::embedded
