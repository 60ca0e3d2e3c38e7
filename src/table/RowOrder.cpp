#include "table/RowOrder.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <functional>
#include <utility>

#include "base/TextOrder.h"
#include "base/Utf8.h"

namespace tf {

namespace {

// A number's bits as an integer in the number's order (-0 taken as 0), so that equal numbers
// share one key and keys sort as the numbers do.
std::uint64_t OrderedBits(double v) {
  if (v == 0.0) v = 0.0;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return (b >> 63) != 0 ? ~b : (b | (1ull << 63));
}

int BitsFor(std::uint64_t count) {
  int bits = 0;
  while (bits < 64 && (1ull << bits) < count) ++bits;
  return bits;
}

bool IsNumberType(VarType t) { return t == VarType::Double || t == VarType::Date || t == VarType::Currency; }

struct NumberHash {
  std::size_t operator()(std::uint64_t x) const {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<std::size_t>(x);
  }
};

struct TextHash {
  std::size_t operator()(std::string_view t) const { return std::hash<std::string_view>{}(t); }
};

// The distinct values of a key, each numbered in the order first met (open addressing): a key
// usually holds far fewer distinct values than rows, and each is ranked once.
template <class T, class Hash>
class DistinctValues {
 public:
  std::uint32_t Id(const T& value) {
    if ((values_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash{}(value) & mask;
    while (slots_[i] != kFree) {
      if (values_[slots_[i]] == value) return slots_[i];
      i = (i + 1) & mask;
    }
    slots_[i] = static_cast<std::uint32_t>(values_.size());
    values_.push_back(value);
    return slots_[i];
  }
  const std::vector<T>& Values() const { return values_; }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  void Grow() {
    slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), kFree);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t id = 0; id < values_.size(); ++id) {
      std::size_t i = Hash{}(values_[id]) & mask;
      while (slots_[i] != kFree) i = (i + 1) & mask;
      slots_[i] = static_cast<std::uint32_t>(id);
    }
  }
  std::vector<std::uint32_t> slots_;
  std::vector<T> values_;
};

}  // namespace

namespace {

enum Kind : std::uint8_t { kNumber, kText, kFalse, kTrue, kError, kEmpty };

// The ranks of one key's rows from each row's kind and, for numbers and texts, the number of
// its distinct value (in `rank` on entry).
std::uint32_t RankRows(const std::vector<Kind>& kind, std::vector<std::uint32_t>& rank,
                       const std::vector<std::uint64_t>& distinctNumbers,
                       const std::vector<std::string_view>& distinctTexts, bool descending) {
  // The numbers' ranks: their keys sort as the numbers do.
  std::vector<std::uint32_t> byNumber(distinctNumbers.size());
  std::iota(byNumber.begin(), byNumber.end(), 0u);
  std::sort(byNumber.begin(), byNumber.end(),
            [&](std::uint32_t a, std::uint32_t b) { return distinctNumbers[a] < distinctNumbers[b]; });
  std::vector<std::uint32_t> numberRank(distinctNumbers.size());
  for (std::size_t i = 0; i < byNumber.size(); ++i) numberRank[byNumber[i]] = static_cast<std::uint32_t>(i);

  // The texts' ranks by their collation keys; texts equal but for case share a rank.
  bool ascii = true;
  for (std::string_view t : distinctTexts) ascii = ascii && IsAscii(t);
  std::vector<std::string> orderKeys(distinctTexts.size());
  for (std::size_t i = 0; i < distinctTexts.size(); ++i) {
    if (ascii) AppendAsciiOrderKey(orderKeys[i], distinctTexts[i]);
    else AppendOrderKey(orderKeys[i], distinctTexts[i]);
  }
  std::vector<std::uint32_t> byText(distinctTexts.size());
  std::iota(byText.begin(), byText.end(), 0u);
  std::sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) { return orderKeys[a] < orderKeys[b]; });
  std::vector<std::uint32_t> textRank(distinctTexts.size());
  std::uint32_t textCount = 0;
  for (std::size_t i = 0; i < byText.size(); ++i) {
    if (i > 0 && orderKeys[byText[i]] != orderKeys[byText[i - 1]]) ++textCount;
    textRank[byText[i]] = textCount;
  }
  if (!byText.empty()) ++textCount;

  const auto numberCount = static_cast<std::uint32_t>(distinctNumbers.size());
  const std::uint32_t boolBase = numberCount + textCount;
  const std::uint32_t errorBase = boolBase + 2;
  const std::uint32_t filled = errorBase + 1;  // ranks of cells that hold a value
  for (std::size_t i = 0; i < kind.size(); ++i) {
    std::uint32_t r = 0;
    switch (kind[i]) {
      case kNumber: r = numberRank[rank[i]]; break;
      case kText: r = numberCount + textRank[rank[i]]; break;
      case kFalse: r = boolBase; break;
      case kTrue: r = boolBase + 1; break;
      case kError: r = errorBase; break;  // all error values sort as equals
      case kEmpty: rank[i] = filled; continue;  // last in either direction
    }
    rank[i] = descending ? filled - 1 - r : r;
  }
  return filled + 1;
}

}  // namespace

void RowOrder::AddKey(const Block& values, std::int32_t col, bool descending) {
  const auto n = static_cast<std::size_t>(values.Rows());
  std::vector<Kind> kind(n, kEmpty);
  Key key;
  key.rank.assign(n, 0);  // the distinct value's number until the ranks are known

  DistinctValues<std::uint64_t, NumberHash> numbers;
  DistinctValues<std::string_view, TextHash> texts;
  for (std::size_t i = 0; i < n; ++i) {
    const Variant& v = values(static_cast<std::int32_t>(i) + 1, col);
    const VarType t = v.Type();
    if (IsNumberType(t)) {
      kind[i] = kNumber;
      key.rank[i] = numbers.Id(OrderedBits(v.Number()));
    } else if (t == VarType::String) {
      kind[i] = kText;
      key.rank[i] = texts.Id(v.Text());
    } else if (t == VarType::Boolean) {
      kind[i] = v.Bool() ? kTrue : kFalse;
    } else if (t == VarType::Error) {
      kind[i] = kError;
    }
  }
  key.count = RankRows(kind, key.rank, numbers.Values(), texts.Values(), descending);
  keys_.push_back(std::move(key));
}

void RowOrder::AddKey(const TypedColumn& values, bool descending) {
  const std::size_t n = values.Size();
  std::vector<Kind> kind(n, kEmpty);
  Key key;
  key.rank.assign(n, 0);
  DistinctValues<std::uint64_t, NumberHash> numbers;
  for (std::size_t i = 0; i < n; ++i) {
    switch (values.kind[i]) {
      case TypedColumn::kNumber:
      case TypedColumn::kDate:
        kind[i] = kNumber;
        key.rank[i] = numbers.Id(OrderedBits(values.number[i]));
        break;
      case TypedColumn::kText:
        kind[i] = kText;
        key.rank[i] = values.text[i];  // the column's texts are distinct already
        break;
      case TypedColumn::kBoolean: kind[i] = values.number[i] != 0.0 ? kTrue : kFalse; break;
      case TypedColumn::kError: kind[i] = kError; break;
      case TypedColumn::kEmpty: break;
    }
  }
  const std::vector<std::string_view> texts(values.texts.begin(), values.texts.end());
  key.count = RankRows(kind, key.rank, numbers.Values(), texts, descending);
  keys_.push_back(std::move(key));
}

std::vector<std::int32_t> RowOrder::Sorted() const {
  const std::size_t n = keys_.empty() ? 0 : keys_.front().rank.size();
  std::vector<std::int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  if (keys_.empty() || n < 2) return order;
  int totalBits = 0;
  for (const Key& k : keys_) totalBits += BitsFor(k.count);
  const int indexBits = BitsFor(n);
  if (totalBits + indexBits <= 64) {
    // Every rank and the row packed into one integer: a plain integer sort, stable because the
    // row breaks ties.
    std::vector<std::uint64_t> packed(n, 0);
    for (const Key& k : keys_) {
      const int shift = BitsFor(k.count);
      for (std::size_t i = 0; i < n; ++i) packed[i] = (packed[i] << shift) | k.rank[i];
    }
    for (std::size_t i = 0; i < n; ++i) packed[i] = (packed[i] << indexBits) | i;
    // The rows are in ascending order already, so a stable sort by the rank bits alone is the
    // integer sort: least significant digit first, a counting pass per 11 bits.
    constexpr int kDigit = 11;
    const int passes = (totalBits + kDigit - 1) / kDigit;
    if (passes <= 4 && n >= 256) {
      std::vector<std::uint64_t> scratch(n);
      std::vector<std::uint32_t> counts(std::size_t{1} << kDigit);
      for (int pass = 0; pass < passes; ++pass) {
        const int shift = indexBits + pass * kDigit;
        const std::uint64_t digitMask = (std::uint64_t{1} << kDigit) - 1;
        std::fill(counts.begin(), counts.end(), 0u);
        for (const std::uint64_t v : packed) ++counts[(v >> shift) & digitMask];
        std::uint32_t sum = 0;
        for (std::uint32_t& c : counts) {
          const std::uint32_t here = c;
          c = sum;
          sum += here;
        }
        for (const std::uint64_t v : packed) scratch[counts[(v >> shift) & digitMask]++] = v;
        packed.swap(scratch);
      }
    } else {
      std::sort(packed.begin(), packed.end());
    }
    const std::uint64_t mask = (1ull << indexBits) - 1;
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(packed[i] & mask);
    return order;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    for (const Key& k : keys_) {
      const auto ra = k.rank[static_cast<std::size_t>(a)];
      const auto rb = k.rank[static_cast<std::size_t>(b)];
      if (ra != rb) return ra < rb;
    }
    return false;
  });
  return order;
}

}  // namespace tf
