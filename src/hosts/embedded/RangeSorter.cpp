#include "hosts/embedded/RangeSorter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <numeric>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "base/TextOrder.h"
#include "base/Utf8.h"
#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {

// One key's order as a dense rank per line: equal keys share a rank, and comparing ranks
// compares the keys in the host's order with the key's direction applied (empty cells last
// in both directions). Computing it once per key turns the sort into a sort of integers.
struct KeyRanks {
  std::vector<std::uint32_t> rank;
  std::uint32_t count = 0;  // ranks run 0..count-1
};

// A small open-addressing map from a number's bits to its rank, for the numbers of one key. It
// grows with the distinct numbers, so a key of few values stays in the core's cache.
class NumberRanks {
 public:
  NumberRanks() : keys_(kStart, 0), values_(kStart, kFree) {}
  // Adds a number; true when it was not there yet.
  bool Add(double v) {
    const std::uint64_t k = Bits(v);
    std::size_t i = Slot(k);
    while (values_[i] != kFree) {
      if (keys_[i] == k) return false;
      i = (i + 1) & (keys_.size() - 1);
    }
    keys_[i] = k;
    values_[i] = 0;
    if (++used_ * 2 > keys_.size()) Grow();
    return true;
  }
  std::uint32_t& operator[](double v) {
    const std::uint64_t k = Bits(v);
    std::size_t i = Slot(k);
    while (keys_[i] != k || values_[i] == kFree) i = (i + 1) & (keys_.size() - 1);
    return values_[i];
  }

 private:
  static constexpr std::size_t kStart = 256;
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  static std::uint64_t Bits(double v) {
    if (v == 0.0) v = 0.0;  // -0 and 0 are one number
    std::uint64_t k;
    std::memcpy(&k, &v, sizeof k);
    return k;
  }
  // The top bits of the product: whole numbers differ only in their high bits, which the
  // multiplication carries up, never down.
  std::size_t Slot(std::uint64_t k) const { return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> shift_); }
  void Grow() {
    --shift_;
    std::vector<std::uint64_t> keys(keys_.size() * 2, 0);
    std::vector<std::uint32_t> values(keys_.size() * 2, kFree);
    keys.swap(keys_);
    values.swap(values_);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      if (values[j] == kFree) continue;
      std::size_t i = Slot(keys[j]);
      while (values_[i] != kFree) i = (i + 1) & (keys_.size() - 1);
      keys_[i] = keys[j];
      values_[i] = values[j];
    }
  }
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t used_ = 0;
  int shift_ = 64 - 8;  // 64 - log2(kStart)
};

// The cells of one key line from `first` to `last`, read straight from the column's storage
// when sorting rows (cells past the stored ones are empty).
class KeyCells {
 public:
  KeyCells(const Sheet& sheet, bool byRows, std::int32_t keyLine, std::int32_t first)
      : sheet_(sheet), byRows_(byRows), keyLine_(keyLine), first_(first) {
    if (byRows) {
      const std::vector<Cell>& column = sheet.Column(keyLine);
      base_ = column.data() + (first - 1);
      stored_ = column.size() >= static_cast<std::size_t>(first) ? column.size() - static_cast<std::size_t>(first - 1) : 0;
    }
  }
  const Cell& operator[](std::size_t i) const {
    if (byRows_) return i < stored_ ? base_[i] : kEmpty;
    return sheet_.At(keyLine_, first_ + static_cast<std::int32_t>(i));
  }

 private:
  static inline const Cell kEmpty{};
  const Sheet& sheet_;
  bool byRows_;
  std::int32_t keyLine_;
  std::int32_t first_;
  const Cell* base_ = nullptr;
  std::size_t stored_ = 0;
};

// A number's bits as an integer in the same order (-0 taken as 0).
std::uint64_t OrderedBits(double v) {
  if (v == 0.0) v = 0.0;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b >> 63) != 0 ? ~b : (b | (1ull << 63));
}

// Sorts by the bits `from`..`bits` of each item's key, eleven bits at a time from the lowest
// (stable passes). One reading counts the digits of every pass; a pass whose digit is the same
// in every item is skipped. The bits below `from` must already be in order.
template <class T, class KeyOf>
void RadixSort(std::vector<T>& v, int from, int bits, KeyOf keyOf) {
  constexpr int kDigit = 11;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
  const int passes = bits > from ? (bits - from + kDigit - 1) / kDigit : 0;
  if (passes == 0 || v.size() < 2) return;
  std::vector<std::size_t> count(static_cast<std::size_t>(passes) * kBuckets, 0);
  for (const T& x : v) {
    const std::uint64_t key = keyOf(x);
    for (int p = 0; p < passes; ++p) ++count[p * kBuckets + ((key >> (from + p * kDigit)) & (kBuckets - 1))];
  }
  std::vector<T> tmp(v.size());
  for (int p = 0; p < passes; ++p) {
    std::size_t* c = count.data() + p * kBuckets;
    if (std::find(c, c + kBuckets, v.size()) != c + kBuckets) continue;
    std::size_t sum = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
      const std::size_t here = c[b];
      c[b] = sum;
      sum += here;
    }
    const int shift = from + p * kDigit;
    for (const T& x : v) tmp[c[(keyOf(x) >> shift) & (kBuckets - 1)]++] = x;
    v.swap(tmp);
  }
}

// Ranks of the numbers of a key with many distinct ones, by line: a radix sort of the numbers
// with their lines beats hashing them all.
std::uint32_t RankManyNumbers(const KeyCells& cells, std::size_t n, std::vector<std::uint32_t>& lineRank) {
  struct Keyed {
    std::uint64_t key;
    std::uint32_t line;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (cells[i].kind == CellKind::Number) keyed.push_back({OrderedBits(cells[i].number), static_cast<std::uint32_t>(i)});
  }
  RadixSort(keyed, 0, 64, [](const Keyed& k) { return k.key; });
  lineRank.assign(n, 0);
  std::uint32_t rank = 0;
  for (std::size_t j = 0; j < keyed.size(); ++j) {
    if (j > 0 && keyed[j].key != keyed[j - 1].key) ++rank;
    lineRank[keyed[j].line] = rank;
  }
  return keyed.empty() ? 0 : rank + 1;
}

// With case: lower case first for texts equal but for case, as the host sorts them.
int CaseTieBreak(std::string_view x, std::string_view y) {
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    if (x[i] != y[i]) return x[i] > y[i] ? -1 : 1;
  }
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

// The first sixteen bytes of a sort key, in order for comparing as two integers (zeros past
// the end).
std::pair<std::uint64_t, std::uint64_t> Prefix(std::string_view key) {
  std::uint64_t part[2] = {0, 0};
  for (std::size_t i = 0; i < 16 && i < key.size(); ++i) {
    part[i / 8] |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i])) << (56 - 8 * (i % 8));
  }
  return {part[0], part[1]};
}

// Sorts the distinct texts of a key by the host's collation and gives each its rank (texts
// equal but for case share one unless `matchCase`). Each text gets its sort key once, side by
// side in one buffer (the cheap ASCII key when every text is ASCII), and the sort compares
// keys: the first sixteen bytes as two integers, then plain byte comparisons on memory at hand
// instead of collating texts spread over the pool again and again.
template <class SetRank>
std::uint32_t RankTexts(const StringPool& strings, const std::vector<std::uint32_t>& texts, bool matchCase, SetRank setRank) {
  struct Entry {
    std::pair<std::uint64_t, std::uint64_t> prefix;
    std::string_view key;
    std::uint32_t id;
  };
  std::vector<Entry> entries;
  entries.reserve(texts.size());
  bool ascii = true;
  std::size_t bytes = 0;
  for (std::uint32_t id : texts) {
    const std::string_view t = strings.Get(id);
    bytes += t.size();
    ascii = ascii && IsAscii(t);
    entries.push_back({{0, 0}, t, id});
  }
  std::string keys;
  keys.reserve(ascii ? 2 * bytes + entries.size() : 4 * bytes + 16 * entries.size());
  std::vector<std::size_t> ends;
  ends.reserve(entries.size());
  for (const Entry& e : entries) {
    if (ascii) AppendAsciiOrderKey(keys, e.key);
    else AppendOrderKey(keys, e.key);
    ends.push_back(keys.size());
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = i == 0 ? 0 : ends[i - 1];
    entries[i].key = std::string_view(keys).substr(at, ends[i] - at);
    entries[i].prefix = Prefix(entries[i].key);
  }
  const auto compare = [&](const Entry& a, const Entry& b) {
    int c;
    if (a.prefix != b.prefix) c = a.prefix < b.prefix ? -1 : 1;
    else c = a.key.compare(b.key);
    if (c != 0 || !matchCase) return c;
    return CaseTieBreak(strings.Get(a.id), strings.Get(b.id));
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && compare(entries[i - 1], entries[i]) != 0) ++rank;
    setRank(entries[i].id, rank);
  }
  return entries.empty() ? 0 : rank + 1;
}

KeyRanks RankKey(const Sheet& sheet, bool byRows, std::int32_t keyLine, std::int32_t first, std::int32_t last,
                 bool matchCase, bool descending) {
  const StringPool& strings = sheet.Parent().strings;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  const KeyCells cells(sheet, byRows, keyLine, first);

  // Numbers: the distinct ones, sorted, give the ranks; a hash keeps them while they are few.
  // Texts: a table indexed by string id when the pool is not much larger than the block, else
  // a hash map.
  constexpr std::size_t kHashedNumbers = 4096;
  NumberRanks numberRank;
  std::vector<double> numbers;
  bool manyNumbers = false;
  constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;
  const bool table = strings.Size() <= 16 * n + 4096;
  std::vector<std::uint32_t> textRankTable(table ? strings.Size() : 0, kUnseen);
  std::unordered_map<std::uint32_t, std::uint32_t> textRankMap;
  std::vector<std::uint32_t> texts;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell& c = cells[i];
    if (c.kind == CellKind::Number) {
      if (!manyNumbers && numberRank.Add(c.number)) {
        numbers.push_back(c.number == 0.0 ? 0.0 : c.number);
        manyNumbers = numbers.size() > kHashedNumbers;
      }
    } else if (c.kind == CellKind::String) {
      if (table) {
        if (textRankTable[c.string] == kUnseen) {
          textRankTable[c.string] = 0;
          texts.push_back(c.string);
        }
      } else if (textRankMap.emplace(c.string, 0).second) {
        texts.push_back(c.string);
      }
    }
  }
  std::uint32_t numberCount = 0;
  std::vector<std::uint32_t> lineNumberRank;  // by line, when there are many numbers
  if (manyNumbers) {
    numberCount = RankManyNumbers(cells, n, lineNumberRank);
  } else {
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i) numberRank[numbers[i]] = static_cast<std::uint32_t>(i);
    numberCount = static_cast<std::uint32_t>(numbers.size());
  }
  const std::uint32_t distinctTexts = RankTexts(strings, texts, matchCase, [&](std::uint32_t id, std::uint32_t rank) {
    if (table) textRankTable[id] = rank;
    else textRankMap[id] = rank;
  });

  const std::uint32_t textBase = numberCount, boolBase = textBase + distinctTexts, errorBase = boolBase + 2;
  const std::uint32_t filled = errorBase + 1;  // ranks of values that are not empty
  KeyRanks out;
  out.rank.resize(n);
  out.count = filled + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell& c = cells[i];
    std::uint32_t r = 0;
    switch (c.kind) {
      case CellKind::Number: r = manyNumbers ? lineNumberRank[i] : numberRank[c.number]; break;
      case CellKind::String: r = textBase + (table ? textRankTable[c.string] : textRankMap[c.string]); break;
      case CellKind::Boolean: r = boolBase + (c.boolean ? 1u : 0u); break;
      case CellKind::Error: r = errorBase; break;  // all error values sort as equals
      default: out.rank[i] = filled; continue;
    }
    out.rank[i] = descending ? filled - 1 - r : r;
  }
  return out;
}

int BitsFor(std::uint64_t count) {
  int bits = 0;
  while ((1ull << bits) < count) ++bits;
  return bits;
}

// The new order of the lines: order[i] is the old index of the line that goes to place i.
// Lines with equal keys keep their order (the old index breaks ties).
std::vector<std::uint32_t> SortedOrder(const std::vector<KeyRanks>& keys, std::size_t n) {
  std::vector<int> keyBits;
  int totalBits = 0;
  for (const KeyRanks& k : keys) {
    keyBits.push_back(BitsFor(k.count));
    totalBits += keyBits.back();
  }
  const int indexBits = BitsFor(n);
  std::vector<std::uint32_t> order(n);
  if (totalBits + indexBits <= 64) {
    // Every key and the line's index packed into one integer: a plain integer sort.
    std::vector<std::uint64_t> packed(n, 0);
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::uint32_t* rank = keys[k].rank.data();
      const int shift = keyBits[k];
      for (std::size_t i = 0; i < n; ++i) packed[i] = (packed[i] << shift) | rank[i];
    }
    for (std::size_t i = 0; i < n; ++i) packed[i] = (packed[i] << indexBits) | i;
    RadixSort(packed, indexBits, totalBits + indexBits, [](std::uint64_t x) { return x; });
    const std::uint64_t mask = indexBits == 64 ? ~0ull : ((1ull << indexBits) - 1);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(packed[i] & mask);
    return order;
  }
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    for (const KeyRanks& k : keys) {
      if (k.rank[a] != k.rank[b]) return k.rank[a] < k.rank[b];
    }
    return false;
  });
  return order;
}

// Runs work(item, slot) for every item in [0, count): on this thread (slot 0) and, when
// `parallel` and the machine has a second core, on one more thread (slot 1) that takes items
// from the same counter. The first exception of either thread is thrown here once both stop.
template <class Work>
void ShareOut(std::size_t count, bool parallel, Work work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto run = [&](int slot, std::exception_ptr& error) {
    try {
      for (std::size_t i = next++; i < count && !failed; i = next++) work(i, slot);
    } catch (...) {
      error = std::current_exception();
      failed = true;
    }
  };
  std::exception_ptr mine, theirs;
  std::thread other;
  if (parallel && count > 1 && std::thread::hardware_concurrency() > 1) {
    try {
      other = std::thread(run, 1, std::ref(theirs));
    } catch (const std::system_error&) {
      // No thread to be had: this one does it all.
    }
  }
  run(0, mine);
  if (other.joinable()) other.join();
  if (mine) std::rethrow_exception(mine);
  if (theirs) std::rethrow_exception(theirs);
}

// Work on fewer cells than this is not worth a second thread.
constexpr std::size_t kParallelCells = std::size_t{1} << 17;

// Puts each column's cells in the new order. The copy out runs in order first, which streams
// the column into the core's cache, so the random reads of the gather that follows hit the
// cache. Columns are independent: a large sort shares them between two threads.
void GatherColumns(const std::vector<Cell*>& columns, const std::vector<std::uint32_t>& order) {
  const std::size_t n = order.size();
  std::vector<Cell> scratch[2];
  ShareOut(columns.size(), n * columns.size() >= kParallelCells, [&](std::size_t c, int slot) {
    std::vector<Cell>& from = scratch[slot];
    from.resize(n);
    Cell* base = columns[c];
    std::copy(base, base + n, from.begin());
    for (std::size_t i = 0; i < n; ++i) base[i] = from[order[i]];
  });
}

}  // namespace

std::string CheckSort(const Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  if (spec.keys.empty()) return "The sort needs at least one key";
  if (spec.keys.size() > 3) return "A sort takes at most three keys at a time";
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  for (const host::SortKey& k : spec.keys) {
    const bool inside = byRows ? (k.index >= area.col1 && k.index <= area.col2) : (k.index >= area.row1 && k.index <= area.row2);
    if (!inside) {
      return "The sort reference is not valid: the key " +
             (byRows ? ColumnLetters(k.index) : std::to_string(k.index)) + " lies outside the range";
    }
  }
  for (const Area& m : sheet.merged) {
    if (m.Intersects(area) && m.RowCount() * m.ColCount() > 1) {
      return "To do this, all the merged cells need to be the same size";
    }
  }
  return std::string();
}

bool GuessHeader(const Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  if (area.RowCount() < 2) return false;
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  if (!byRows) return false;
  // The host takes the first row for a header when its key cells hold text over data that
  // does not, or are bold over cells that are not.
  const StylePool& styles = sheet.Parent().styles;
  for (const host::SortKey& k : spec.keys) {
    const Cell& top = sheet.At(area.row1, k.index);
    const Cell& next = sheet.At(area.row1 + 1, k.index);
    if (top.kind == CellKind::String && next.kind != CellKind::String && next.HasValue()) return true;
    if (styles.Get(sheet.EffectiveStyle(area.row1, k.index)).font.bold &&
        !styles.Get(sheet.EffectiveStyle(area.row1 + 1, k.index)).font.bold) {
      return true;
    }
  }
  return false;
}

SortResult SortBlock(Sheet& sheet, const Area& area, const host::SortSpec& spec) {
  const bool byRows = spec.orientation == host::SortOrientation::Rows;
  bool header = spec.header == host::SortHeader::Yes;
  if (spec.header == host::SortHeader::Guess) header = GuessHeader(sheet, area, spec);
  SortResult result;
  result.data = area;
  if (header) {
    if (byRows) ++result.data.row1;
    else ++result.data.col1;
  }
  const Area& d = result.data;
  const std::int32_t first = byRows ? d.row1 : d.col1;
  const std::int32_t last = byRows ? std::min(d.row2, kMaxRows) : d.col2;
  if (last <= first) return result;

  // Only lines up to the last stored cell can hold anything; the empty ones below sort last
  // and stay where they are.
  std::int32_t stored = first - 1;
  if (byRows) {
    for (std::int32_t c = d.col1; c <= std::min(d.col2, sheet.ColumnSlots()); ++c) {
      stored = std::max(stored, std::min(last, static_cast<std::int32_t>(sheet.Column(c).size())));
    }
  } else {
    stored = std::min(last, sheet.ColumnSlots());
  }
  if (stored <= first) return result;
  const std::int32_t end = stored;
  const std::size_t n = static_cast<std::size_t>(end - first + 1);

  // Each key is ranked on its own (the sheet is only read), so large sorts rank two at once.
  std::vector<KeyRanks> keys(spec.keys.size());
  ShareOut(keys.size(), n * keys.size() >= kParallelCells, [&](std::size_t i, int) {
    const host::SortKey& k = spec.keys[i];
    keys[i] = RankKey(sheet, byRows, k.index, first, end, spec.matchCase, k.order == host::SortOrder::Descending);
  });
  const std::vector<std::uint32_t> order = SortedOrder(keys, n);
  bool moved = false;
  for (std::size_t i = 0; i < n && !moved; ++i) moved = order[i] != i;
  if (!moved) return result;

  // newLine[old] for the sparse parts.
  std::vector<std::int32_t> newLine(n);
  for (std::size_t i = 0; i < n; ++i) newLine[order[i]] = first + static_cast<std::int32_t>(i);

  if (byRows) {
    std::vector<Cell*> lines;  // the first sorted cell of each column that holds any
    for (std::int32_t c = d.col1; c <= std::min(d.col2, sheet.ColumnSlots()); ++c) {
      auto& v = sheet.MutableColumn(c);
      if (static_cast<std::int32_t>(v.size()) < first) continue;
      if (static_cast<std::int32_t>(v.size()) < end) v.resize(end);
      lines.push_back(v.data() + (first - 1));
    }
    GatherColumns(lines, order);
  } else {
    std::vector<Cell> scratch(n);
    for (std::int32_t r = d.row1; r <= d.row2; ++r) {
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        scratch[i] = sheet.At(r, first + static_cast<std::int32_t>(order[i]));
        any = any || scratch[i].kind != CellKind::None;
      }
      if (!any) continue;
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t c = first + static_cast<std::int32_t>(i);
        if (scratch[i].kind == CellKind::None && sheet.At(r, c).kind == CellKind::None) continue;
        sheet.Slot(r, c) = scratch[i];
      }
    }
  }

  // A row the user hid stays hidden with its cells when the sort moves whole rows (the block
  // spans every used column); a block narrower than that leaves the rows where they are.
  if (byRows && first <= sheet.RowSlots()) {
    const Area used = sheet.UsedArea();
    if (d.col1 <= used.col1 && d.col2 >= used.col2) {
      std::vector<char> hidden(n, 0);
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t r = first + static_cast<std::int32_t>(i);
        hidden[i] = r <= sheet.RowSlots() && sheet.Row(r).hidden;
        any = any || hidden[i];
      }
      for (std::size_t i = 0; i < n && any; ++i) {
        const std::int32_t r = first + static_cast<std::int32_t>(i);
        const bool h = hidden[order[i]] != 0;
        if (h || r <= sheet.RowSlots()) sheet.MutableRow(r).hidden = h;
      }
    }
  }

  const auto where = [&](const CellPos& p) -> CellPos {
    if (!d.Contains(p.row, p.col)) return p;
    const std::int32_t line = byRows ? p.row : p.col;
    if (line > end) return p;
    const std::int32_t now = newLine[static_cast<std::size_t>(line - first)];
    return byRows ? CellPos{now, p.col} : CellPos{p.row, now};
  };
  std::map<CellPos, Formula> formulas;
  for (auto& [pos, f] : sheet.formulas) {
    const CellPos now = where(pos);
    if (now != pos) result.movedFormulas.push_back({now, now.row - pos.row, now.col - pos.col});
    formulas.emplace(now, std::move(f));
  }
  sheet.formulas.swap(formulas);
  std::map<CellPos, Comment> comments;
  for (auto& [pos, c] : sheet.comments) comments.emplace(where(pos), std::move(c));
  sheet.comments.swap(comments);
  for (Hyperlink& h : sheet.hyperlinks) {
    if (h.area.row1 == h.area.row2 && h.area.col1 == h.area.col2) {
      const CellPos now = where(CellPos{h.area.row1, h.area.col1});
      h.area = Area::Cell(now.row, now.col);
    }
  }
  sheet.Trim();
  return result;
}

}  // namespace tf::embedded
