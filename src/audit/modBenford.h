#pragma once
// The computations of digital analysis, as plain data in and out: Benford's expected digit
// proportions, the digits of an amount, the five digit tests with their mean absolute
// deviation and conformity, the data profile, the duplicate list and the tests built on it
// (number duplication, number frequency factor, subset duplication, relative size factor),
// round numbers and the same-same tests. The dialog (frmBenford) gathers the items and subsets
// and writes each result through BenfordReport.
//
// Amounts: a cell that holds no number counts as 0 (AmountOf). Every digit test works on the
// absolute value rendered with four decimals ("#.0000", so 0.5 reads ".5000" and 9.99996
// reads "10.0000"); N is the subset's item count, including items whose digit value falls
// outside the test's table.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Variant.h"

namespace tf::modBenford {

inline constexpr std::int32_t kMaxSubsets = 1000;
inline constexpr std::int32_t kOutputRowStop = 64500;
inline constexpr int kMaxSubsetColumns = 3;
inline constexpr int kNumberDuplicationRows = 30;

enum class DigitTest { First, Second, FirstTwo, FirstThree, LastTwo };

// Benford's table: P(p, d) for digit position p = 1..5 and digit d = 0..9 (index [p][d]; row
// 0 unused), computed once.
const std::array<std::array<double, 10>, 6>& BenfordTable();
// The expected proportion of a leading-digit string n (1..999): log10(1 + 1/n).
double LeadingDigitsProbability(int n);

// The value of a cell as an amount: numbers, currency, dates and numeric text by their value;
// anything else (text, blanks, errors, booleans) 0.
double AmountOf(const Variant& value);

// The digit value of one amount for one test (see the table of the digit tests). LastTwo takes
// the whole-numbers flag: with it the amount is first rounded to a whole number.
int DigitValue(DigitTest test, double amount, bool wholeNumbers = false);

struct DigitRow {
  int digit = 0;
  std::int32_t count = 0;
  double actual = 0;
  double expected = 0;
  double difference = 0;
};

struct DigitTestResult {
  DigitTest test = DigitTest::First;
  std::int32_t n = 0;  // every item of the subset
  std::vector<DigitRow> rows;
  double mad = 0;
};

// The first and last table row of a test (1..9, 0..9, 10..99, 100..999, 0..99).
std::pair<int, int> TableRange(DigitTest test);
DigitTestResult RunDigitTest(DigitTest test, std::span<const double> amounts, bool wholeNumbers = false);
// The same result from counts already made: counts[d] items have digit value d (1000 entries),
// n items in all.
DigitTestResult DigitTestFromCounts(DigitTest test, std::span<const std::int32_t> counts, std::int32_t n);

// The conformity of a MAD by the published ranges for first-digit, second-digit, first-two and
// first-three digit tests; the last-two-digits test has no published ranges.
enum class Conformity { Close, Acceptable, Marginal, Nonconformity, NoRange };
Conformity ConformityOf(DigitTest test, double mad);

struct ProfileBucket {
  std::int32_t count = 0;
  double total = 0;
};
struct ProfileResult {
  std::array<ProfileBucket, 7> buckets{};  // 1..6; [0] unused
  std::int32_t n = 0;
  double grandTotal = 0;
};
ProfileResult RunProfile(std::span<const double> amounts);

struct DuplicateRecord {
  double amount = 0;
  std::int32_t count = 0;
};
// Every distinct amount with its number of occurrences, ascending by count (equal counts by
// ascending amount), and the amounts sorted ascending.
struct DuplicateList {
  std::vector<DuplicateRecord> records;
  std::vector<double> sorted;
};
DuplicateList BuildDuplicateList(std::span<const double> amounts);

// The most frequent amounts, highest count first, at most 30.
std::vector<DuplicateRecord> TopDuplicates(const DuplicateList& list);
struct NffResult {
  double nff = 1;
  std::int32_t duplications = 0;  // distinct amounts that occur more than once
};
NffResult NumberFrequencyFactor(const DuplicateList& list, std::int32_t n);
// Amounts that occur exactly twice, in record order.
std::vector<double> AmountsOccurringTwice(const DuplicateList& list);
// Largest over second largest; 1 with fewer than two items; none when the second largest is 0.
std::optional<double> RelativeSizeFactor(const DuplicateList& list);
// Items that are a multiple of one of the multiples, both rounded half to even to whole
// numbers first. A multiple that rounds to 0 is never matched.
std::int32_t CountRoundNumbers(std::span<const double> amounts, std::span<const double> multiples);

// One group of the same-same tests: its key values (two or three), the rows in it and, for
// same-same-different, how many different values the third field takes.
struct SameGroup {
  std::vector<std::string> keys;
  std::int32_t count = 0;
  std::int32_t distinct = 0;
};
// Rows equal in all three fields, for every such group of two rows or more.
std::vector<SameGroup> SameSameSame(std::span<const std::array<Variant, 3>> rows);
// Rows equal in the first two fields whose third field takes more than one value.
std::vector<SameGroup> SameSameDifferent(std::span<const std::array<Variant, 3>> rows);

}  // namespace tf::modBenford
