/*
 * Joins two MergeTables on their key columns and records the joined row pairs in pairs_, with 0
 * for a missing side. Merge walks both sorted row lists directly, and MergeEX does the same
 * through two clsGroupBy indexes. FuzzyMatch pairs rows whose normalised key texts lie within an
 * edit-distance range. All three clear pairs_ first and end in Output. options_[0] and [2] choose
 * how matched keys pair rows, and [1] and [3] keep unmatched Sheet1 and Sheet2 rows.
 */
#include "query/clsMerge.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <thread>

#include "addin/Ui.h"
#include "analysis/clsGroupBy.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "query/TextMeasures.h"
#include "resources/Messages.h"
#include "table/clsSortColumns.h"

namespace tf {

namespace {

constexpr std::int32_t kProgressSteps = 1000;

// How often each of A-Z and 0-9 occurs in a normalised key. An edit changes at most one count
// up and one down, so the larger of the total surplus and the total shortfall of one key's
// counts against another's is a lower bound of their distance: a pair above the maximum by
// that bound needs no distance at all.
struct LetterCounts {
  // Index 0-25 is A-Z and 26-35 is 0-9, so the key must be normalised. Counts stop at 255.
  std::array<std::uint8_t, 48> n{};
  explicit LetterCounts(std::string_view key) {
    for (char c : key) {
      const int i = c >= 'A' && c <= 'Z' ? c - 'A' : c - '0' + 26;
      if (n[static_cast<std::size_t>(i)] < 255) ++n[static_cast<std::size_t>(i)];
    }
  }
  // "ABC" against "ABD" gives a surplus of 1 (C) and a shortfall of 1 (D), so the bound is 1. "AB"
  // against "ABBB" gives a shortfall of 2, so the bound is 2.
  int LowerBound(const LetterCounts& o) const {
    int surplus = 0, shortfall = 0;
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int d = static_cast<int>(n[i]) - static_cast<int>(o.n[i]);
      surplus += d > 0 ? d : 0;
      shortfall += d < 0 ? -d : 0;
    }
    return std::max(surplus, shortfall);
  }
};

int CompareKeys(const MergeTable& a, std::int32_t ra, const MergeTable& b, std::int32_t rb) {
  // Compares as many keys as both tables have. Rows equal on all of them compare equal.
  for (std::size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k) {
    const int c = CompareValues(a.values(ra, a.keys[k]), b.values(rb, b.keys[k]));
    if (c != 0) return c;
  }
  return 0;
}

std::vector<std::int32_t> SortedRows(const MergeTable& t) {
  // Holds data rows 2..Rows, without the header. The stable sort keeps sheet order among equal
  // keys, which fixes the first row used when only one side's rows are paired.
  std::vector<std::int32_t> rows(static_cast<std::size_t>(std::max(t.values.Rows() - 1, 0)));
  std::iota(rows.begin(), rows.end(), 2);
  std::stable_sort(rows.begin(), rows.end(),
                   [&](std::int32_t x, std::int32_t y) { return CompareKeys(t, x, t, y) < 0; });
  return rows;
}

int Percent(std::size_t done, std::size_t total) {
  return total == 0 ? 100 : static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

}  // namespace

void clsMerge::SetOption(int index, bool on) {
  if (index >= 0 && index < 4) options_[index] = on;
}

bool clsMerge::Option(int index) const { return index >= 0 && index < 4 && options_[index]; }

std::string clsMerge::KeyText(const MergeTable& table, std::int32_t row) {
  std::string text;
  for (std::size_t k = 0; k < table.keys.size(); ++k) {
    if (k > 0) text += " ";
    text += DisplayText(table.values(row, table.keys[k]));
  }
  return text;
}

Block clsMerge::Merge(const Progress& progress) {
  pairs_.clear();
  cancelled_ = false;
  if (progress) progress(Msg(3270, "Sorting ") + Sheet1.name + "...", std::string(), 0);
  const std::vector<std::int32_t> one = SortedRows(Sheet1);
  if (progress) progress(Msg(3270, "Sorting ") + Sheet2.name + "...", std::string(), 0);
  const std::vector<std::int32_t> two = SortedRows(Sheet2);
  std::size_t i = 0, j = 0, steps = 0;
  const std::size_t total = one.size() + two.size();
  const bool both = options_[0] && options_[2];
  while (i < one.size() || j < two.size()) {
    if (progress && ++steps % kProgressSteps == 0 &&
        !progress(Msg(3271, "Merging..."), std::string(), Percent(i + j, total))) {
      cancelled_ = true;
      break;
    }
    // An exhausted list sends the step to the other side, so leftover rows go through the
    // unmatched branches.
    const int c = i == one.size() ? 1 : j == two.size() ? -1 : CompareKeys(Sheet1, one[i], Sheet2, two[j]);
    if (c < 0) {
      if (options_[1]) pairs_.push_back({one[i], 0, 0});
      ++i;
    } else if (c > 0) {
      if (options_[3]) pairs_.push_back({0, two[j], 0});
      ++j;
    } else {
      // i2 and j2 end the runs of equal keys on each side. With Sheet1 [A, A] and Sheet2 [A],
      // options 0 and 2 give two pairs. Option 0 alone gives each Sheet1 row paired with the first
      // Sheet2 row, and option 2 alone the reverse. Neither drops the matched rows.
      std::size_t i2 = i + 1, j2 = j + 1;
      while (i2 < one.size() && CompareKeys(Sheet1, one[i2], Sheet1, one[i]) == 0) ++i2;
      while (j2 < two.size() && CompareKeys(Sheet2, two[j2], Sheet2, two[j]) == 0) ++j2;
      if (both) {
        for (std::size_t a = i; a < i2; ++a)
          for (std::size_t b = j; b < j2; ++b) pairs_.push_back({one[a], two[b], 0});
      } else if (options_[0]) {
        for (std::size_t a = i; a < i2; ++a) pairs_.push_back({one[a], two[j], 0});
      } else if (options_[2]) {
        for (std::size_t b = j; b < j2; ++b) pairs_.push_back({one[i], two[b], 0});
      }
      i = i2;
      j = j2;
    }
  }
  // A cancelled merge still outputs the pairs found so far.
  return Output(false);
}

Block clsMerge::MergeEX(bool showProgress) {
  pairs_.clear();
  cancelled_ = false;
  Ui& ui = CurrentUi();
  if (showProgress) ui.StatusShow(Msg(3270, "Sorting ") + Sheet1.name + "...");
  const std::vector<std::int32_t> one = SortedRows(Sheet1);
  if (showProgress) ui.StatusShow(Msg(3270, "Sorting ") + Sheet2.name + "...");
  const std::vector<std::int32_t> two = SortedRows(Sheet2);
  // Each index holds its table's keys in sorted order: index row i stands for sorted row i.
  const auto index = [](const MergeTable& t, const std::vector<std::int32_t>& rows, clsGroupBy& groups) {
    const auto keys = static_cast<std::int32_t>(t.keys.size());
    Block values(static_cast<std::int32_t>(rows.size()), keys);
    clsSortColumns sortKeys;
    for (std::int32_t k = 1; k <= keys; ++k) sortKeys.AddEx(k, clsSortColumns::kAscending, Variant());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::int32_t k = 1; k <= keys; ++k) {
        values(static_cast<std::int32_t>(i) + 1, k) = t.values(rows[i], t.keys[static_cast<std::size_t>(k - 1)]);
      }
    }
    groups.InitFromValues(std::move(values), sortKeys, 1);
  };
  clsGroupBy groups1, groups2;
  index(Sheet1, one, groups1);
  index(Sheet2, two, groups2);
  const std::vector<clsGroupBy::JoinedGroups> steps = groups1.Join(groups2, showProgress);
  // The cancel state is read from groups1, the group set that ran the join.
  cancelled_ = groups1.Cancelled();
  const auto rowsOf = [](const clsGroupBy& groups, std::int32_t g, const std::vector<std::int32_t>& sorted) {
    std::vector<std::int32_t> rows;
    const std::int32_t first = groups.GroupStartRow(g);
    for (std::int32_t i = 0; i < groups.GroupRowCount(g); ++i) rows.push_back(sorted[static_cast<std::size_t>(first + i - 1)]);
    return rows;
  };
  const bool both = options_[0] && options_[2];
  for (const clsGroupBy::JoinedGroups& step : steps) {
    // A step with no secondary group is a Sheet1-only key, and one with no primary group is a
    // Sheet2-only key.
    if (step.secondary == 0) {
      if (options_[1]) {
        for (std::int32_t r : rowsOf(groups1, step.primary, one)) pairs_.push_back({r, 0, 0});
      }
    } else if (step.primary == 0) {
      if (options_[3]) {
        for (std::int32_t r : rowsOf(groups2, step.secondary, two)) pairs_.push_back({0, r, 0});
      }
    } else {
      const std::vector<std::int32_t> a = rowsOf(groups1, step.primary, one);
      const std::vector<std::int32_t> b = rowsOf(groups2, step.secondary, two);
      if (both) {
        for (std::int32_t x : a)
          for (std::int32_t y : b) pairs_.push_back({x, y, 0});
      } else if (options_[0]) {
        for (std::int32_t x : a) pairs_.push_back({x, b.front(), 0});
      } else if (options_[2]) {
        for (std::int32_t y : b) pairs_.push_back({a.front(), y, 0});
      }
    }
  }
  return Output(false);
}

bool clsMerge::FuzzyMatch(int minimum, int maximum, int maxMatches, bool showProgress, Block& result,
                          const Progress& progress) {
  pairs_.clear();
  cancelled_ = false;
  rowsDone_ = 0;
  // Invalid limits return false with pairs_ empty and result unchanged.
  if (minimum < 0 || minimum > maximum || maxMatches < 0) return false;
  const std::int32_t n1 = std::max(Sheet1.values.Rows() - 1, 0);
  const std::int32_t n2 = std::max(Sheet2.values.Rows() - 1, 0);
  std::vector<std::string> keys2(static_cast<std::size_t>(n2));
  for (std::int32_t r = 0; r < n2; ++r) keys2[static_cast<std::size_t>(r)] = NormalizeMatchText(KeyText(Sheet2, r + 2));
  std::vector<std::string> keys1(static_cast<std::size_t>(n1));
  for (std::int32_t r = 0; r < n1; ++r) keys1[static_cast<std::size_t>(r)] = NormalizeMatchText(KeyText(Sheet1, r + 2));
  std::vector<LetterCounts> counts1, counts2;
  counts1.reserve(keys1.size());
  counts2.reserve(keys2.size());
  for (const std::string& k : keys1) counts1.emplace_back(k);
  for (const std::string& k : keys2) counts2.emplace_back(k);
  // maxMatches 0 means no limit: every Sheet2 row may match.
  const std::size_t limit = maxMatches == 0 ? static_cast<std::size_t>(n2) : static_cast<std::size_t>(maxMatches);

  // The pairs of one Sheet1 row, Sheet2 rows in sheet order. Reads only the prepared keys, so
  // two threads may run it at once.
  const auto pairsOf = [&](std::int32_t row1, std::vector<Pair>& out) {
    const LevenshteinPattern key(keys1[static_cast<std::size_t>(row1 - 2)]);
    const LetterCounts& counts = counts1[static_cast<std::size_t>(row1 - 2)];
    const long length = static_cast<long>(key.Length());
    std::size_t found = 0;
    for (std::int32_t r = 0; r < n2 && found < limit; ++r) {
      const std::string& other = keys2[static_cast<std::size_t>(r)];
      // Two cheap lower bounds, the length difference and the letter counts, skip pairs before any
      // distance is computed.
      if (std::labs(static_cast<long>(other.size()) - length) > maximum) continue;
      if (counts.LowerBound(counts2[static_cast<std::size_t>(r)]) > maximum) continue;
      const int d = key.Distance(other, maximum);
      if (d < minimum || d > maximum) continue;
      // The limit keeps the first matches in Sheet2 order, not the nearest ones.
      out.push_back({row1, r + 2, d});
      ++found;
    }
  };

  // Sheet1 rows go in batches; a large batch is split between two threads, each filling the
  // pairs of its own rows, which are then appended in sheet order. Progress and the cancel
  // request are seen between batches, on this thread.
  const bool twoThreads = static_cast<double>(n1) * static_cast<double>(n2) >= 1e6;
  const std::int32_t batch = twoThreads ? 512 : 64;
  const std::string title = Msg(2847, "Fuzzy Match In Progress");
  for (std::int32_t first = 0; first < n1; first += batch) {
    if (showProgress && progress) {
      const std::string line = Msg(2848, "Processing Row ") + std::to_string(first + 1) + Msg(2079, " of ") +
                               std::to_string(n1) + ", " + std::to_string(pairs_.size()) +
                               Msg(2849, " rows matched");
      if (!progress(title, line, Percent(static_cast<std::size_t>(first), static_cast<std::size_t>(n1)))) {
        cancelled_ = true;
        break;
      }
    }
    const std::int32_t last = std::min(first + batch, n1);
    std::vector<std::vector<Pair>> rows(static_cast<std::size_t>(last - first));
    const auto work = [&](std::int32_t from, std::int32_t to) {
      for (std::int32_t i = from; i < to; ++i) pairsOf(i + 2, rows[static_cast<std::size_t>(i - first)]);
    };
    // Each thread writes only its own slots of rows. The helper joins before the slots are
    // appended, which keeps the pairs in Sheet1 order.
    if (twoThreads && last - first > 1) {
      const std::int32_t middle = first + (last - first) / 2;
      std::thread helper(work, middle, last);
      work(first, middle);
      helper.join();
    } else {
      work(first, last);
    }
    for (std::vector<Pair>& r : rows) pairs_.insert(pairs_.end(), r.begin(), r.end());
    rowsDone_ = last;
  }
  // A cancelled run still returns true and outputs the rows finished so far; rowsDone_ tells how
  // many.
  result = Output(true);
  return true;
}

// Row 1 holds the headers of each table's output columns, plus "Difference" for fuzzy output. A
// pair's missing side leaves its cells empty. The block keeps at least one column even when no
// columns were chosen.
Block clsMerge::Output(bool withDifference) const {
  const std::int32_t c1 = static_cast<std::int32_t>(Sheet1.columns.size());
  const std::int32_t c2 = static_cast<std::int32_t>(Sheet2.columns.size());
  const std::int32_t cols = c1 + c2 + (withDifference ? 1 : 0);
  Block out(static_cast<std::int32_t>(pairs_.size()) + 1, std::max(cols, 1));
  for (std::int32_t c = 0; c < c1; ++c) out(1, c + 1) = Sheet1.values(1, Sheet1.columns[static_cast<std::size_t>(c)]);
  for (std::int32_t c = 0; c < c2; ++c) {
    out(1, c1 + c + 1) = Sheet2.values(1, Sheet2.columns[static_cast<std::size_t>(c)]);
  }
  if (withDifference) out(1, cols) = Variant(Msg(3272, "Difference"));
  std::int32_t r = 2;
  for (const Pair& p : pairs_) {
    if (p.row1 > 0) {
      for (std::int32_t c = 0; c < c1; ++c) out(r, c + 1) = Sheet1.values(p.row1, Sheet1.columns[static_cast<std::size_t>(c)]);
    }
    if (p.row2 > 0) {
      for (std::int32_t c = 0; c < c2; ++c) {
        out(r, c1 + c + 1) = Sheet2.values(p.row2, Sheet2.columns[static_cast<std::size_t>(c)]);
      }
    }
    if (withDifference) out(r, cols) = Variant(p.distance);
    ++r;
  }
  return out;
}

}  // namespace tf
