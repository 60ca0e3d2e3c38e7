/*
 * Applies Benford-style digit analysis and related tests to lists of amounts. The amounts pass
 * through DigitValue into digit counts, and DigitTestFromCounts compares those counts with
 * expected proportions. ConformityOf then grades the resulting mean absolute deviation.
 * BuildDuplicateList produces one sorted, counted list that TopDuplicates, NumberFrequencyFactor,
 * AmountsOccurringTwice and RelativeSizeFactor all read. Separate helpers bucket amounts by size,
 * count round amounts, and group three-field rows that repeat fully or in their first two fields.
 */
#include "audit/modBenford.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

#include "base/Compare.h"
#include "base/Convert.h"
#include "base/Format.h"
#include "base/Rounding.h"

namespace tf::modBenford {

namespace {

// Base-10 logarithm computed from natural logarithms.
double Log10(double x) { return std::log(x) / std::log(10.0); }

// The character at a 0-based position of a text as a digit value (Val of one character): a
// position past the end or a non-digit reads as 0.
int CharDigit(std::string_view text, std::size_t at) {
  // For example, in "1234.5000" position 0 gives 1 and position 4, the '.', gives 0.
  if (at >= text.size()) return 0;
  const char c = text[at];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Val of the first n characters.
int LeadingDigits(std::string_view text, std::size_t n) {
  // For example, "12.3400" with n 3 reads "12." and gives 12.
  return static_cast<int>(LeadingNumber(text.substr(0, std::min(n, text.size()))));
}

// Val of the last n characters.
int TrailingDigits(std::string_view text, std::size_t n) {
  // For example, "1234.56" with n 2 reads "56"; a text shorter than n is read whole.
  const std::size_t from = text.size() > n ? text.size() - n : 0;
  return static_cast<int>(LeadingNumber(text.substr(from)));
}

}  // namespace

const std::array<std::array<double, 10>, 6>& BenfordTable() {
  static const std::array<std::array<double, 10>, 6> table = [] {
    std::array<std::array<double, 10>, 6> t{};
    // First-digit proportions, e.g. digit 1 gives log10(2), about 0.30103.
    for (int d = 1; d <= 9; ++d) t[1][static_cast<std::size_t>(d)] = Log10(1.0 + 1.0 / d);
    // Position p sums over every string of p - 1 leading digits (the first not zero).
    for (int p = 2; p <= 5; ++p) {
      // For position 2 the prefixes are 1..9, for position 3 they are 10..99, and so on.
      const int low = static_cast<int>(std::pow(10, p - 2));
      const int high = low * 10;
      for (int d = 0; d <= 9; ++d) {
        double sum = 0;
        for (int prefix = low; prefix < high; ++prefix) sum += Log10(1.0 + 1.0 / (10.0 * prefix + d));
        t[static_cast<std::size_t>(p)][static_cast<std::size_t>(d)] = sum;
      }
    }
    return t;
  }();
  return table;
}

// Proportion for a leading digit string such as 10 (log10(1.1), about 0.0414); zero or negative
// strings give 0.
double LeadingDigitsProbability(int n) { return n <= 0 ? 0.0 : Log10(1.0 + 1.0 / n); }

// Strings are parsed and numbers, currency and dates are converted. A failed conversion, or any
// other kind of value, counts as 0.
double AmountOf(const Variant& value) {
  if (value.IsString()) return ParseNumber(value.Text()).value_or(0.0);
  if (value.IsDouble() || value.IsCurrency() || value.IsDate()) return ToDouble(value).value_or(0.0);
  return 0.0;
}

// Reads the digit or digits that a test looks at from the absolute amount. For first-digit tests a
// small amount can give a value outside the test's range, which is then never tallied.
int DigitValue(DigitTest test, double amount, bool wholeNumbers) {
  const double a = std::fabs(amount);
  if (test == DigitTest::LastTwo) {
    if (wholeNumbers) {
      // Rounds half to even first: 1234.5 becomes "1234", giving 34, while 7 gives 7.
      const std::string whole = Format(RoundHalfEven(a), "#");
      return TrailingDigits(whole, a >= 10 ? 2 : 1);
    }
    // Amounts of 10 or more use their two decimals, so 1234.56 gives 56; smaller amounts use their
    // rounded single digit.
    if (a >= 10) return TrailingDigits(Format(a, "#.00"), 2);
    return TrailingDigits(Format(a, "#"), 1);
  }
  const std::string text = Format(a, "#.0000");
  switch (test) {
    case DigitTest::First: return CharDigit(text, 0);
    case DigitTest::Second: return a >= 10 ? CharDigit(text, 1) : 0;
    // Below 10 the result is one digit, e.g. 7.2 gives 7, which falls outside 10..99.
    case DigitTest::FirstTwo: return a < 10 ? CharDigit(text, 0) : LeadingDigits(text, 2);
    case DigitTest::FirstThree:
      if (a < 10) return CharDigit(text, 0);
      // For example, 45.6 reads "45." and gives 45, outside 100..999; 456.7 gives 456.
      return a < 100 ? LeadingDigits(text, 2) : LeadingDigits(text, 3);
    case DigitTest::LastTwo: break;
  }
  return 0;
}

// The inclusive digit values that a test reports rows for and averages over.
std::pair<int, int> TableRange(DigitTest test) {
  switch (test) {
    case DigitTest::First: return {1, 9};
    case DigitTest::Second: return {0, 9};
    case DigitTest::FirstTwo: return {10, 99};
    case DigitTest::FirstThree: return {100, 999};
    case DigitTest::LastTwo: return {0, 99};
  }
  return {0, 0};
}

namespace {

double Expected(DigitTest test, int digit) {
  const auto& table = BenfordTable();
  switch (test) {
    case DigitTest::First: return table[1][static_cast<std::size_t>(digit)];
    // The second digit's zero is the published rounded figure.
    case DigitTest::Second: return digit == 0 ? 0.11968 : table[2][static_cast<std::size_t>(digit)];
    case DigitTest::FirstTwo:
    // Both use the leading-digit-string formula, e.g. 100 gives log10(1.01).
    case DigitTest::FirstThree: return LeadingDigitsProbability(digit);
    // Last two digits are expected to be uniform, 1 in 100.
    case DigitTest::LastTwo: return 0.01;
  }
  return 0;
}

}  // namespace

// Each amount counts toward n, even one whose digit lies outside the test's range, so such amounts
// lower every actual proportion.
DigitTestResult RunDigitTest(DigitTest test, std::span<const double> amounts, bool wholeNumbers) {
  std::array<std::int32_t, 1000> counts{};
  for (const double a : amounts) {
    const int d = DigitValue(test, a, wholeNumbers);
    if (d >= 0 && d < 1000) ++counts[static_cast<std::size_t>(d)];
  }
  return DigitTestFromCounts(test, counts, static_cast<std::int32_t>(amounts.size()));
}

// Counts are indexed by digit value; digits beyond the span count 0. With n of 0 every actual
// proportion is 0.
DigitTestResult DigitTestFromCounts(DigitTest test, std::span<const std::int32_t> counts, std::int32_t n) {
  DigitTestResult result;
  result.test = test;
  result.n = n;
  const auto [first, last] = TableRange(test);
  double sum = 0;
  for (int d = first; d <= last; ++d) {
    DigitRow row;
    row.digit = d;
    row.count = static_cast<std::size_t>(d) < counts.size() ? counts[static_cast<std::size_t>(d)] : 0;
    row.actual = result.n > 0 ? static_cast<double>(row.count) / result.n : 0.0;
    row.expected = Expected(test, d);
    row.difference = std::fabs(row.expected - row.actual);
    sum += row.difference;
    result.rows.push_back(row);
  }
  // For example, the first-digit test averages its nine absolute differences.
  result.mad = sum / static_cast<double>(last - first + 1);
  return result;
}

Conformity ConformityOf(DigitTest test, double mad) {
  // Upper limits of close, acceptable and marginally acceptable conformity.
  std::array<double, 3> limits{};
  switch (test) {
    case DigitTest::First: limits = {0.006, 0.012, 0.015}; break;
    case DigitTest::Second: limits = {0.008, 0.010, 0.012}; break;
    case DigitTest::FirstTwo: limits = {0.0012, 0.0018, 0.0022}; break;
    case DigitTest::FirstThree: limits = {0.00036, 0.00044, 0.00050}; break;
    case DigitTest::LastTwo: return Conformity::NoRange;
  }
  // Each limit is inclusive: a deviation of exactly 0.006 on the first-digit test is Close.
  if (mad <= limits[0]) return Conformity::Close;
  if (mad <= limits[1]) return Conformity::Acceptable;
  if (mad <= limits[2]) return Conformity::Marginal;
  return Conformity::Nonconformity;
}

// Bucket 1 holds values above 9.99, 2 holds (0, 9.99], 3 holds (-0.01, 0], 4 holds (-10, -0.01]
// and 5 holds -10 and below. Bucket 6 also takes values in (0, 50], so 25 falls in both 1 and 6;
// bucket 0 is not used.
ProfileResult RunProfile(std::span<const double> amounts) {
  ProfileResult result;
  result.n = static_cast<std::int32_t>(amounts.size());
  for (const double v : amounts) {
    result.grandTotal += v;
    const std::size_t bucket = v <= -10 ? 5 : v <= -0.01 ? 4 : v <= 0 ? 3 : v <= 9.99 ? 2 : 1;
    ++result.buckets[bucket].count;
    result.buckets[bucket].total += v;
    if (v > 0 && v <= 50) {
      ++result.buckets[6].count;
      result.buckets[6].total += v;
    }
  }
  return result;
}

DuplicateList BuildDuplicateList(std::span<const double> amounts) {
  DuplicateList list;
  // For example, 5, 3, 5, 7 sorts to 3, 5, 5, 7 and gives records (3,1), (5,2), (7,1), then (3,1),
  // (7,1), (5,2) after the stable sort by count.
  list.sorted.assign(amounts.begin(), amounts.end());
  std::sort(list.sorted.begin(), list.sorted.end());
  for (std::size_t i = 0; i < list.sorted.size();) {
    std::size_t j = i;
    while (j < list.sorted.size() && list.sorted[j] == list.sorted[i]) ++j;
    list.records.push_back({list.sorted[i], static_cast<std::int32_t>(j - i)});
    i = j;
  }
  // Stable, so equal counts keep ascending amount order.
  std::stable_sort(list.records.begin(), list.records.end(),
                   [](const DuplicateRecord& a, const DuplicateRecord& b) { return a.count < b.count; });
  return list;
}

std::vector<DuplicateRecord> TopDuplicates(const DuplicateList& list) {
  std::vector<DuplicateRecord> top;
  // Reads from the end, so the highest counts come first, ties run in descending amount, and
  // single amounts fill in when there are too few repeats.
  for (auto it = list.records.rbegin(); it != list.records.rend() && top.size() < kNumberDuplicationRows; ++it) {
    top.push_back(*it);
  }
  return top;
}

// Only repeated amounts add squares: with n of 4 and one amount seen twice, the factor is 1 - 4/16
// = 0.75. With n of 0 it is 1.
NffResult NumberFrequencyFactor(const DuplicateList& list, std::int32_t n) {
  NffResult result;
  double squares = 0;
  for (const DuplicateRecord& r : list.records) {
    if (r.count <= 1) continue;
    squares += static_cast<double>(r.count) * r.count;
    ++result.duplications;
  }
  result.nff = n > 0 ? 1.0 - squares / (static_cast<double>(n) * n) : 1.0;
  return result;
}

// The records are sorted by count with amounts ascending within each count, so the result is in
// ascending amount order.
std::vector<double> AmountsOccurringTwice(const DuplicateList& list) {
  std::vector<double> twice;
  for (const DuplicateRecord& r : list.records) {
    if (r.count == 2) twice.push_back(r.amount);
  }
  return twice;
}

// Largest over second largest, e.g. 10, 40, 200 gives 5. Fewer than two amounts give 1.
std::optional<double> RelativeSizeFactor(const DuplicateList& list) {
  const std::size_t n = list.sorted.size();
  if (n < 2) return 1.0;
  const double second = list.sorted[n - 2];
  // A second largest of 0 gives no ratio (it would be infinite or undefined).
  if (second == 0) return std::nullopt;
  return list.sorted[n - 1] / second;
}

// Each amount is counted at most once, at the first multiple that divides its rounded value;
// multiples that round to 0 are skipped.
std::int32_t CountRoundNumbers(std::span<const double> amounts, std::span<const double> multiples) {
  std::int32_t count = 0;
  for (const double a : amounts) {
    const double whole = RoundHalfEven(a);
    for (const double m : multiples) {
      const double step = RoundHalfEven(m);
      if (step == 0) continue;
      if (std::fmod(whole, step) == 0) {
        ++count;
        break;
      }
    }
  }
  return count;
}

namespace {

// Lexicographic comparison over the first fields values.
bool RowsLess(const std::array<Variant, 3>& a, const std::array<Variant, 3>& b, int fields) {
  for (int i = 0; i < fields; ++i) {
    const int c = CompareValues(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)]);
    if (c != 0) return c < 0;
  }
  return false;
}

bool RowsEqual(const std::array<Variant, 3>& a, const std::array<Variant, 3>& b, int fields) {
  for (int i = 0; i < fields; ++i) {
    if (!ValuesEqual(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)])) return false;
  }
  return true;
}

// Sorts row positions, not rows, over all three fields; equal rows keep input order.
std::vector<std::size_t> SortedOrder(std::span<const std::array<Variant, 3>> rows) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return RowsLess(rows[a], rows[b], 3); });
  return order;
}

// Display text of the first fields values, used as the group's keys.
std::vector<std::string> KeysOf(const std::array<Variant, 3>& row, int fields) {
  std::vector<std::string> keys;
  for (int i = 0; i < fields; ++i) keys.push_back(DisplayText(row[static_cast<std::size_t>(i)]));
  return keys;
}

}  // namespace

// Groups of at least two rows equal in all three fields; each group reports 1 distinct third
// value.
std::vector<SameGroup> SameSameSame(std::span<const std::array<Variant, 3>> rows) {
  std::vector<SameGroup> groups;
  const std::vector<std::size_t> order = SortedOrder(rows);
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && RowsEqual(rows[order[i]], rows[order[j]], 3)) ++j;
    if (j - i > 1) groups.push_back({KeysOf(rows[order[i]], 3), static_cast<std::int32_t>(j - i), 1});
    i = j;
  }
  return groups;
}

// The sort over all three fields makes equal third values adjacent within a two-field group, so
// distinct counts only changes between neighbours. For example, third values 10, 10, 20 give a
// count of 3 and 2 distinct; groups with one third value are skipped.
std::vector<SameGroup> SameSameDifferent(std::span<const std::array<Variant, 3>> rows) {
  std::vector<SameGroup> groups;
  const std::vector<std::size_t> order = SortedOrder(rows);
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    std::int32_t distinct = 1;
    while (j < order.size() && RowsEqual(rows[order[i]], rows[order[j]], 2)) {
      if (!ValuesEqual(rows[order[j - 1]][2], rows[order[j]][2])) ++distinct;
      ++j;
    }
    if (distinct > 1) groups.push_back({KeysOf(rows[order[i]], 2), static_cast<std::int32_t>(j - i), distinct});
    i = j;
  }
  return groups;
}

}  // namespace tf::modBenford
