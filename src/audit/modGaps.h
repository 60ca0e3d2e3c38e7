#pragma once
// The computations of gap detection, as plain data: the gap mask parser, the expected sequence
// of a numeric column, a date column or a masked text column, and its comparison with the
// column's values (missing runs, duplicated values, values outside the sequence).
//
// A gap mask is read left to right and cut into at most 16 components, each a run of one
// character: "!" a varying letter string (at most 8), "#" a varying number (at most 12), "@" a
// varying date (at most 12), "YY"/"YYYY" a year, "MM" a month, "DD" a day (either case, one
// each); any other characters are fixed text, and neighbouring fixed characters make one fixed
// component ("INV-####" is the fixed "INV-" and a 4-digit number).
//
// Masked sequences step like an odometer: the component with order 1 advances one step per
// expected value; a component at its end value goes back to its start and the component with
// the next order advances (carrying on up to the last order; the sequence ends when that one
// would pass its end). Steps: a number by 1 (by the increment when it has order 1), letters
// from A to Z with a carry to the letter on their left (AZ -> BA), a year, month or day by 1
// (a day within the days of the mask's month and year when the mask has them), a date by one
// day. Generated texts: a number padded to its length with the format "0###...", a year with
// "0###" (its last two characters for YY), months and days with two digits, a date with
// "MM/DD/YYYY", fixed text as written. Texts are matched without regard to case.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Variant.h"

namespace tf::modGaps {

inline constexpr int kMaxComponents = 16;
// The longest expected sequence a run builds: a larger one is refused as a likely mistake.
inline constexpr std::int64_t kMaxExpected = 1000000;

enum class ComponentType { Fixed, Character, Numeric, Date, Year, Month, Day };

struct GapComponent {
  ComponentType type = ComponentType::Fixed;
  int position = 0;  // 0-based in the mask
  int length = 0;
  std::string text;   // the mask characters (fixed text as written)
  std::string start;  // the range of a varying component, as the user typed it
  std::string end;
  int order = 0;  // 1 = varies fastest; 0 for fixed components
  bool defined = false;
};

// The type caption shown beside a component ("Type: Varying Numeric ").
std::string TypeCaption(ComponentType type);
bool IsVarying(ComponentType type);

struct MaskParse {
  std::vector<GapComponent> components;
  std::string error;  // the reason, without "Invalid mask: "; empty when the mask is good
};
// Parses a mask; the varying components get order numbers from the rightmost (1) leftwards and
// the letter components the start value of that many "A"s.
MaskParse ParseMask(const std::string& mask);

struct ExpectedItem {
  std::string key;      // what a value must match (upper-case text, or a number's key)
  std::string display;  // as listed
};

struct Sequence {
  std::vector<ExpectedItem> items;
  std::string error;  // empty when built
};
// start, start + increment, ... up to end (numbers or date serials; dates listed as MM/DD/YYYY).
Sequence NumericSequence(double start, double end, double increment, bool dates);
// The masked sequence from the components' start values (each varying component needs one).
Sequence MaskSequence(const std::vector<GapComponent>& components, double increment);

// Per component, the smallest and largest text of it among the texts the mask fits (same
// length, same fixed parts); empty for fixed and date components and when no text fits.
std::vector<std::pair<std::string, std::string>> ComponentRanges(const std::vector<GapComponent>& components,
                                                                 const std::vector<std::string>& texts);

// The key a cell value is matched by: numbers (and date serials) rounded to six decimals,
// texts trimmed and upper-cased.
std::string ValueKey(const Variant& value, bool numeric);

struct GapLine {
  enum class Kind { Missing, Duplicated, OutOfRange };
  Kind kind = Kind::Missing;
  std::int64_t count = 0;
  std::string first;
  std::string last;
  std::string CountText() const;  // " item missing", " 3 items duplicated" ... with the count first
  std::string ItemText() const;   // "Item: X" or "Items: X - Y"
};

struct GapResult {
  std::vector<GapLine> lines;          // in sequence order; out-of-range values last
  std::vector<std::string> missing;    // every missing value, in order
  std::vector<std::string> duplicatedKeys;
  std::vector<std::string> outOfRangeKeys;
  std::vector<std::string> borderKeys;  // the values found just before and after each gap
  std::int64_t missingCount = 0;
  std::int64_t duplicateCount = 0;
};
// Compares the column's value keys (in any order) with the expected sequence. With
// ignoreDuplicates no duplicated line is made; with removeOutOfRange values outside the
// sequence are left out, else each run of them gets an out-of-range line.
GapResult Compare(const Sequence& expected, const std::vector<std::string>& valueKeys,
                  const std::vector<std::string>& valueTexts, bool ignoreDuplicates, bool removeOutOfRange);

}  // namespace tf::modGaps
