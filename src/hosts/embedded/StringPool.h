#pragma once
// The texts of one workbook, each stored once. Cells refer to a text by its id. Texts no cell
// refers to any more are dropped by Reclaim, which the engine runs only at the end of its bulk
// writes (Book::ReclaimTextsWhenDue): an id a cell holds never changes, and an id or view taken
// during one engine call stays valid to its end.
// Storage is an arena of large chunks plus an open-addressing hash index whose slots carry the
// text's length and first bytes, so a short text (up to 7 bytes) is found without touching
// the arena: a look-up costs one cache miss instead of three. A short text costs its bytes
// plus about 50 bytes of bookkeeping.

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
  std::uint32_t Intern(std::string_view text) { return Intern(text, KeyOf(text)); }
  // Starts loading the index slot where a text would be, so that a later Intern of it does not
  // wait for memory (block writes call this a few rows ahead).
  void Prefetch(std::string_view text) const { __builtin_prefetch(&index_[Hash(text) & (index_.size() - 1)]); }
  // A look-up of a text that is already in the pool waits for three loads in turn: its index
  // slot, its entry and its bytes. Block writes start them for cells some rows ahead, one step
  // further each row, so that the waits of many cells overlap:
  //   PrefetchSlot(key)           start loading the slot
  //   PrefetchMatch(key, false)   (slot at hand) start loading the entry of the text it holds
  //   PrefetchMatch(key, true)    (entry at hand) start loading that text's bytes
  struct LookupKey {
    std::uint32_t hash = 0;
    std::uint64_t tag = 0;
    bool shortText = true;  // the tag holds the whole text: no entry or bytes to compare
  };
  static LookupKey KeyOf(std::string_view text) { return {Hash(text), Tag(text), text.size() <= 7}; }
  // Intern with the key already computed for a prefetch (KeyOf of this very text): the text is
  // hashed once.
  std::uint32_t Intern(std::string_view text, const LookupKey& key);
  void PrefetchSlot(const LookupKey& key) const { __builtin_prefetch(&index_[key.hash & (index_.size() - 1)]); }
  void PrefetchMatch(const LookupKey& key, bool bytes) const;
  // Start loading a text's entry, and (once its entry is at hand) its bytes: block reads call
  // these some cells ahead, so the cache misses of random texts overlap.
  void PrefetchEntry(std::uint32_t id) const { __builtin_prefetch(&entries_[id]); }
  void PrefetchText(std::uint32_t id) const { __builtin_prefetch(entries_[id].data); }
  // The id of the text, or -1 when the pool does not hold it.
  std::int64_t Find(std::string_view text) const;
  // The text of an id. The view stays valid while the text is kept (see Reclaim).
  std::string_view Get(std::uint32_t id) const { return {entries_[id].data, entries_[id].size}; }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(entries_.size()); }
  // Bytes held by the pool (arena, entries and index), for memory measurements.
  std::size_t MemoryBytes() const;

  // Drops every text whose id `used` does not mark (the empty text, id 0, always stays): its
  // index slot is freed, its id goes to a text added later, and its bytes go with the last kept
  // text beside them. The texts kept keep their ids and their bytes (a view of one stays good).
  void Reclaim(const std::vector<bool>& used);
  // True when enough texts were added since the last Reclaim for another to pay for its pass
  // over the cells: as many as were kept then, and at least kReclaimAfter.
  bool ReclaimDue() const { return added_ >= kReclaimAfter && added_ >= kept_; }
  static constexpr std::size_t kReclaimAfter = 1u << 20;

 private:
  struct Entry {
    const char* data;
    std::uint32_t size;
    std::uint32_t hash;
  };
  static std::uint32_t Hash(std::string_view text);
  const char* Store(std::string_view text);
  void Grow();
  bool IsFree(std::uint32_t id) const { return id != 0 && entries_[id].size == 0; }

  std::vector<Entry> entries_;
  struct Slot {
    std::uint32_t hash;
    std::uint32_t idPlus1;  // 0: free
    std::uint64_t tag;      // length (top byte) and the first 7 bytes of the text
  };
  static std::uint64_t Tag(std::string_view text);
  std::vector<Slot> index_;  // open addressing; the size is a power of two
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t chunkUsed_ = 0;
  std::size_t chunkSize_ = 0;
  std::size_t arenaBytes_ = 0;
  std::vector<std::uint32_t> free_;  // ids of dropped texts, the lowest last
  std::size_t added_ = 0;            // texts added since the last Reclaim
  std::size_t kept_ = 0;             // texts kept by it
};

}  // namespace tf::embedded
