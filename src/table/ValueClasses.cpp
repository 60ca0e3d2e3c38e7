/*
 * Gives each cell of a typed column a small integer, so that two cells compare equal exactly when
 * their integers do. Numbers, dates, booleans and empty cells are numbered by their bit pattern in
 * the order first met. Texts take classes from a sorted ranking of the column's distinct texts,
 * placed after all numeric classes, and error values come last, by code.
 */
#include "table/ValueClasses.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/Compare.h"

namespace tf {

std::vector<std::uint32_t> ValueClasses::Of(const TypedColumn& column, bool normaliseText) {
  const std::size_t n = column.Size();
  std::vector<std::uint32_t> out(n, 0);

  // The distinct texts ranked by the commands' comparison; neighbours that compare equal share
  // a class. There are usually far fewer distinct texts than cells.
  const std::size_t nTexts = column.texts.size();
  std::vector<Variant> texts;
  texts.reserve(nTexts);
  for (const std::string& t : column.texts) texts.emplace_back(t);
  std::vector<std::uint32_t> byText(nTexts);
  std::iota(byText.begin(), byText.end(), 0u);
  // The stable sort keeps equal texts in their original order; the pass below only needs equal
  // texts to stand next to each other.
  std::stable_sort(byText.begin(), byText.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CompareValues(texts[a], texts[b], normaliseText) < 0;
  });
  std::vector<std::uint32_t> textClass(nTexts, 0);
  std::uint32_t textClasses = 0;
  for (std::size_t i = 0; i < nTexts; ++i) {
    // A new class starts where a text differs from its sorted neighbour; for example "b", "A", "a"
    // compared without case sort to A, a, b and get classes 0, 0, 1.
    if (i > 0 && CompareValues(texts[byText[i - 1]], texts[byText[i]], normaliseText) != 0) ++textClasses;
    textClass[byText[i]] = textClasses;
  }
  // Turns the last class index into a count, so error classes start right after the last text
  // class.
  if (nTexts > 0) ++textClasses;

  // Magnitudes numbered in the order first met (-0 as 0), in an open-addressing table: a key
  // holds far fewer distinct values than cells. Texts after them, error codes last.
  constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  std::vector<std::uint64_t> distinct;
  // The table size stays a power of two, so masking with size - 1 wraps the probe; it doubles once
  // more than half full, so every probe finds a free slot.
  std::vector<std::uint32_t> slots(64, kFree);
  const auto slotOf = [&](std::uint64_t bits) {
    std::uint64_t h = bits ^ (bits >> 33);
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h) & (slots.size() - 1);
  };
  const auto magnitude = [&](double v) {
    // Turns -0 into +0 so both share one bit pattern; every other value keeps its own bits.
    if (v == 0.0) v = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    std::size_t i = slotOf(bits);
    while (slots[i] != kFree) {
      // Linear probing: an equal pattern returns its existing id, and a free slot ends the search.
      if (distinct[slots[i]] == bits) return slots[i];
      i = (i + 1) & (slots.size() - 1);
    }
    const auto id = static_cast<std::uint32_t>(distinct.size());
    distinct.push_back(bits);
    slots[i] = id;
    if (distinct.size() * 2 > slots.size()) {
      // Rehashing into the doubled table moves only the slots; the ids already handed out stay the
      // same.
      slots.assign(slots.size() * 2, kFree);
      for (std::uint32_t d = 0; d < distinct.size(); ++d) {
        std::size_t j = slotOf(distinct[d]);
        while (slots[j] != kFree) j = (j + 1) & (slots.size() - 1);
        slots[j] = d;
      }
    }
    return id;
  };
  std::vector<std::uint8_t> isText(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    switch (column.kind[i]) {
      case TypedColumn::kNumber:
      case TypedColumn::kDate: out[i] = magnitude(column.number[i]); break;
      // True is mapped to -1 and False to 0, so True shares a class with the number -1, and False
      // with 0 and with empty cells.
      case TypedColumn::kBoolean: out[i] = magnitude(column.number[i] != 0.0 ? -1.0 : 0.0); break;
      case TypedColumn::kEmpty: out[i] = magnitude(0.0); break;
      case TypedColumn::kText:
      case TypedColumn::kError: isText[i] = 1; break;
    }
  }
  // Numeric ids run from 0 to base - 1, so text classes start at base and cannot collide with
  // them.
  const auto base = static_cast<std::uint32_t>(distinct.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (isText[i] == 0) continue;
    // Error cells carry their code in the number field; for example with 3 magnitudes and 2 text
    // classes, error code 7 gets class 3 + 2 + 7 = 12.
    if (column.kind[i] == TypedColumn::kText) out[i] = base + textClass[column.text[i]];
    else out[i] = base + textClasses + static_cast<std::uint32_t>(column.number[i]);
  }
  return out;
}

}  // namespace tf
