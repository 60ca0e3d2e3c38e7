#include "hosts/embedded/RangeSorter.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "base/Text.h"
#include "hosts/embedded/Book.h"

namespace tf::embedded {

namespace {

// Ascending rank of a value's kind; empty cells are handled apart.
enum Kind : std::uint8_t { kNumber = 0, kText = 1, kBoolean = 2, kError = 3, kEmpty = 4 };

// One key's order as a dense rank per line: equal keys share a rank, and comparing ranks
// compares the keys in the host's order with the key's direction applied (empty cells last
// in both directions). Computing it once per key turns the sort into a sort of integers.
struct KeyRanks {
  std::vector<std::uint32_t> rank;
  std::uint32_t count = 0;  // ranks run 0..count-1
};

// A small open-addressing map from a number's bits to its rank, for the numbers of one key.
class NumberRanks {
 public:
  explicit NumberRanks(std::size_t expected) {
    std::size_t size = 16;
    while (size < expected * 2) size <<= 1;
    keys_.assign(size, 0);
    values_.assign(size, kFree);
  }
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
    return true;
  }
  std::uint32_t& operator[](double v) {
    const std::uint64_t k = Bits(v);
    std::size_t i = Slot(k);
    while (keys_[i] != k) i = (i + 1) & (keys_.size() - 1);
    return values_[i];
  }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  static std::uint64_t Bits(double v) {
    if (v == 0.0) v = 0.0;  // -0 and 0 are one number
    std::uint64_t k;
    std::memcpy(&k, &v, sizeof k);
    return k;
  }
  std::size_t Slot(std::uint64_t k) const { return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 40) & (keys_.size() - 1); }
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
};

KeyRanks RankKey(const Sheet& sheet, bool byRows, std::int32_t keyLine, std::int32_t first, std::int32_t last,
                 bool matchCase, bool descending) {
  const StringPool& strings = sheet.Parent().strings;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  std::vector<const Cell*> cells(n);
  std::size_t numberCells = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t pos = first + static_cast<std::int32_t>(i);
    cells[i] = &(byRows ? sheet.At(pos, keyLine) : sheet.At(keyLine, pos));
    numberCells += cells[i]->kind == CellKind::Number;
  }

  // Numbers: the distinct ones, sorted, give the ranks.
  NumberRanks numberRank(numberCells);
  std::vector<double> numbers;
  for (const Cell* c : cells) {
    if (c->kind == CellKind::Number && numberRank.Add(c->number)) numbers.push_back(c->number == 0.0 ? 0.0 : c->number);
  }
  std::sort(numbers.begin(), numbers.end());
  for (std::size_t i = 0; i < numbers.size(); ++i) numberRank[numbers[i]] = static_cast<std::uint32_t>(i);

  // Texts: the distinct ones ranked by the host's collation (without case unless asked);
  // texts equal but for case share a rank. A table indexed by string id when the pool is
  // not much larger than the block, else a hash map.
  constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;
  const bool table = strings.Size() <= 16 * n + 4096;
  std::vector<std::uint32_t> textRankTable(table ? strings.Size() : 0, kUnseen);
  std::unordered_map<std::uint32_t, std::uint32_t> textRankMap;
  std::vector<std::uint32_t> texts;
  for (const Cell* c : cells) {
    if (c->kind != CellKind::String) continue;
    if (table) {
      if (textRankTable[c->string] == kUnseen) {
        textRankTable[c->string] = 0;
        texts.push_back(c->string);
      }
    } else if (textRankMap.emplace(c->string, 0).second) {
      texts.push_back(c->string);
    }
  }
  const auto compare = [&](std::uint32_t a, std::uint32_t b) {
    const std::string_view x = strings.Get(a), y = strings.Get(b);
    const int c = CompareNoCase(x, y);
    if (c != 0 || !matchCase) return c;
    // With case: lower case first for texts equal but for case, as the host sorts them.
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
      if (x[i] != y[i]) return x[i] > y[i] ? -1 : 1;
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
  };
  std::sort(texts.begin(), texts.end(), [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
  std::uint32_t distinctTexts = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0 && compare(texts[i - 1], texts[i]) != 0) ++distinctTexts;
    if (table) textRankTable[texts[i]] = distinctTexts;
    else textRankMap[texts[i]] = distinctTexts;
  }
  if (!texts.empty()) ++distinctTexts;

  const auto numberCount = static_cast<std::uint32_t>(numbers.size());
  const std::uint32_t textBase = numberCount, boolBase = textBase + distinctTexts, errorBase = boolBase + 2;
  const std::uint32_t filled = errorBase + 1;  // ranks of values that are not empty
  KeyRanks out;
  out.rank.resize(n);
  out.count = filled + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const Cell& c = *cells[i];
    std::uint32_t r = 0;
    switch (c.kind) {
      case CellKind::Number: r = numberRank[c.number]; break;
      case CellKind::String: r = textBase + (table ? textRankTable[c.string] : textRankMap[c.string]); break;
      case CellKind::Boolean: r = boolBase + (c.boolean ? 1u : 0u); break;
      case CellKind::Error: r = errorBase; break;  // all error values sort as equals
      default: out.rank[i] = filled; continue;
    }
    out.rank[i] = descending ? filled - 1 - r : r;
  }
  return out;
}

// Sorts integers by their low `bits` bits, byte by byte from the lowest (stable passes).
void RadixSort(std::vector<std::uint64_t>& v, int bits) {
  std::vector<std::uint64_t> tmp(v.size());
  for (int shift = 0; shift < bits; shift += 8) {
    std::size_t count[257] = {};
    for (std::uint64_t x : v) ++count[((x >> shift) & 0xFF) + 1];
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (std::uint64_t x : v) tmp[count[(x >> shift) & 0xFF]++] = x;
    v.swap(tmp);
  }
}

int BitsFor(std::uint64_t count) {
  int bits = 0;
  while ((1ull << bits) < count) ++bits;
  return bits;
}

// The new order of the lines: order[i] is the old index of the line that goes to place i.
// Lines with equal keys keep their order (the old index breaks ties).
std::vector<std::uint32_t> SortedOrder(const std::vector<KeyRanks>& keys, std::size_t n) {
  int keyBits = 0;
  for (const KeyRanks& k : keys) keyBits += BitsFor(k.count);
  const int indexBits = BitsFor(n);
  std::vector<std::uint32_t> order(n);
  if (keyBits + indexBits <= 64) {
    // Every key and the line's index packed into one integer: a plain integer sort.
    std::vector<std::uint64_t> packed(n);
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t v = 0;
      for (const KeyRanks& k : keys) v = (v << BitsFor(k.count)) | k.rank[i];
      packed[i] = (v << indexBits) | i;
    }
    RadixSort(packed, keyBits + indexBits);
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

  std::vector<KeyRanks> keys;
  for (const host::SortKey& k : spec.keys) {
    keys.push_back(RankKey(sheet, byRows, k.index, first, end, spec.matchCase, k.order == host::SortOrder::Descending));
  }
  const std::vector<std::uint32_t> order = SortedOrder(keys, n);
  bool moved = false;
  for (std::size_t i = 0; i < n && !moved; ++i) moved = order[i] != i;
  if (!moved) return result;

  // newLine[old] for the sparse parts.
  std::vector<std::int32_t> newLine(n);
  for (std::size_t i = 0; i < n; ++i) newLine[order[i]] = first + static_cast<std::int32_t>(i);

  if (byRows) {
    std::vector<Cell> scratch(n);
    for (std::int32_t c = d.col1; c <= std::min(d.col2, sheet.ColumnSlots()); ++c) {
      auto& v = sheet.MutableColumn(c);
      if (static_cast<std::int32_t>(v.size()) < first) continue;
      if (static_cast<std::int32_t>(v.size()) < end) v.resize(end);
      const Cell* base = v.data() + (first - 1);
      // The gather reads rows at random: fetch a few rows ahead so the misses overlap.
      constexpr std::size_t kAhead = 16;
      for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(base + order[i + kAhead]);
        scratch[i] = base[order[i]];
      }
      std::copy(scratch.begin(), scratch.end(), v.begin() + (first - 1));
    }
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
