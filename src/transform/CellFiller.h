#pragma once
// The values of Fill Cells, one per filled cell in the order the cells are visited: a fixed
// value; a series from a start growing by an increment (numbers rounded half to even to 0 to 4
// decimals, or dates growing by whole days); random numbers start + r x (end - start) with r
// from the program's one repeatable generator, rounded likewise; random whole days from the
// start date to the end date, both included; or random items, one drawn from each list of
// items and, with several lists, their texts joined by the separator.

#include <cstdint>
#include <string>
#include <vector>

#include "base/RandomGenerator.h"
#include "base/Variant.h"

namespace tf {

enum class FillKind { FixedText, FixedNumber, FixedDate, IncrementalNumber, IncrementalDate, RandomNumber, RandomDate, RandomItems };

struct FillOptions {
  FillKind kind = FillKind::FixedText;
  std::string text;         // FixedText
  double start = 0;         // the fixed number or date, the series' start, the random range's start
  double increment = 0;     // numbers, or days
  double end = 0;           // the random range's end
  int decimals = 0;         // 0 to 4, numbers
  std::vector<std::vector<Variant>> itemLists;  // RandomItems: the items of each range
  std::string separator;    // RandomItems with several lists
};

class CellFiller {
 public:
  CellFiller(FillOptions options, RandomGenerator& random);

  // The value of the next filled cell.
  Variant Next();

  // The number format of the filled cells: "0", "0.0" ... for numbers by their decimals, the
  // given date format for dates, "General" for texts and fixed numbers. Random items take the
  // date format when the item is a date, else "General" (see FormatOf).
  std::string NumberFormat(const std::string& dateFormat) const;
  static std::string FormatOf(const Variant& value, const std::string& dateFormat);

 private:
  FillOptions o_;
  RandomGenerator& random_;
  std::int64_t count_ = 0;  // values given so far
};

// "0", "0.0", "0.00", "0.000", "0.0000" for 0 to 4 decimals.
std::string DecimalsFormat(int decimals);

}  // namespace tf
