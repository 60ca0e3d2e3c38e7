/*
 * Splits a table's rows into groups of consecutive rows whose key values compare equal. The keys
 * come either from the sheet's key columns (Init, UpdateIndex) or from a supplied block
 * (InitFromValues). Build records each group as its first block row and a row count. firstRow_
 * maps block rows to sheet rows for the lookups by group number, which starts at 1. SortedGroups
 * caches the group numbers in key order. FindGroup binary-searches that order for one key, and
 * Join walks two such orders together to pair groups with equal keys.
 */
#include "analysis/clsGroupBy.h"

#include <algorithm>

#include "addin/TraceLog.h"
#include "addin/Ui.h"
#include "addin/host/HostError.h"
#include "addin/modPerUser.h"
#include "base/Compare.h"
#include "base/Convert.h"
#include "resources/Messages.h"
#include "table/clsWorksheetSchema.h"

namespace tf {

clsGroupBy::clsGroupBy() { Log("+clsGroupBy"); }

clsGroupBy::~clsGroupBy() { Log("-clsGroupBy"); }

// Everything is reset first, so a refused Init leaves no groups.
bool clsGroupBy::Init(const clsWorksheetSchema& schema, const clsSortColumns& keys) {
  values_ = Block();
  groups_.clear();
  sorted_.clear();
  keys_ = keys;
  sheet_ = schema.Worksheet();
  keyColumns_.clear();
  for (int i = 1; i <= keys.nKeys(); ++i) keyColumns_.push_back(keys.ColumnNo(i));
  columnCount_ = schema.ColumnCount();
  if (!sheet_ || keys.nKeys() == 0) return false;
  return UpdateIndex();
}

bool clsGroupBy::UpdateIndex() {
  if (!sheet_ || keyColumns_.empty()) return false;
  try {
    // rows counts the data rows below the header. With lastRow 1 it is 0, and Build then finds no
    // groups.
    const std::int32_t lastRow = sheet_->UsedArea().row2;
    const std::int32_t rows = std::max(lastRow - 1, 0);
    const auto nKeys = static_cast<std::int32_t>(keyColumns_.size());
    Block values(rows, nKeys);
    for (std::int32_t k = 1; k <= nKeys; ++k) {
      // With no data rows, the break keeps GetValues from being asked for an area from row 2 up to
      // row 1.
      if (rows == 0) break;
      const std::int32_t col = keyColumns_[static_cast<std::size_t>(k - 1)];
      Block column = sheet_->GetValues(host::Area{2, col, lastRow, col});
      // Dates compare by their serial numbers, as the schema's column values give them.
      for (std::int32_t r = 1; r <= rows; ++r) {
        Variant& v = column(r, 1);
        values(r, k) = v.IsDate() ? Variant(v.Number()) : std::move(v);
      }
    }
    values_ = std::move(values);
    // The values are read from sheet row 2, so block row 1 is sheet row 2.
    firstRow_ = 2;
    Build();
    return true;
  } catch (const host::HostError& e) {
    Log({"*** Error: clsGroupBy.UpdateIndex: ", e.what()});
    values_ = Block();
    groups_.clear();
    sorted_.clear();
    return false;
  }
}

// Without a sheet, GroupRange gives an empty Range. firstRow is the sheet row of block row 1.
void clsGroupBy::InitFromValues(Block keyValues, const clsSortColumns& keys, std::int32_t firstRow) {
  keys_ = keys;
  sheet_ = nullptr;
  keyColumns_.clear();
  columnCount_ = 0;
  values_ = std::move(keyValues);
  firstRow_ = firstRow;
  Build();
}

// Only neighbouring rows merge, so unsorted keys A, B, A make three groups. At most kMaxKeys
// columns are compared. Clearing sorted_ makes SortedGroups rebuild.
void clsGroupBy::Build() {
  groups_.clear();
  sorted_.clear();
  const std::int32_t rows = values_.Rows();
  const int n = std::min<int>(values_.Cols(), clsSortColumns::kMaxKeys);
  const bool normalize = keys_.NormalizeText();
  auto sameAsPrevious = [&](std::int32_t r) {
    for (int k = 1; k <= n; ++k) {
      if (CompareValues(values_(r, k), values_(r - 1, k), normalize) != 0) return false;
    }
    return true;
  };
  for (std::int32_t r = 1; r <= rows; ++r) {
    if (r > 1 && sameAsPrevious(r)) {
      ++groups_.back().count;
    } else {
      groups_.push_back(Group{r, 1});
    }
  }
}

std::int32_t clsGroupBy::GroupStartRow(std::int32_t g) const {
  if (g < 1 || g > GroupCount()) return 0;
  // For example, a group starting at block row 3 with firstRow_ 2 starts at sheet row 4.
  return groups_[static_cast<std::size_t>(g - 1)].first + firstRow_ - 1;
}

std::int32_t clsGroupBy::GroupRowCount(std::int32_t g) const {
  if (g < 1 || g > GroupCount()) return 0;
  return groups_[static_cast<std::size_t>(g - 1)].count;
}

KeyValues clsGroupBy::GroupKey(std::int32_t g) const {
  // Keys fill slots from index 1 on. An out-of-range g gives a default-constructed key.
  KeyValues key{};
  if (g < 1 || g > GroupCount()) return key;
  const std::int32_t r = groups_[static_cast<std::size_t>(g - 1)].first;
  const int n = std::min<int>(values_.Cols(), clsSortColumns::kMaxKeys);
  for (int k = 1; k <= n; ++k) key[static_cast<std::size_t>(k)] = values_(r, k);
  return key;
}

std::string clsGroupBy::GroupKeyValueList(std::int32_t g) const {
  if (g < 1 || g > GroupCount()) return std::string();
  const KeyValues key = GroupKey(g);
  std::string text;
  const int n = std::min<int>(values_.Cols(), clsSortColumns::kMaxKeys);
  for (int k = 1; k <= n; ++k) {
    if (k > 1) text += '\n';
    // The values are joined with line breaks, each in its DisplayText form.
    text += DisplayText(key[static_cast<std::size_t>(k)]);
  }
  return text;
}

host::Range clsGroupBy::GroupRange(std::int32_t g) const {
  if (!sheet_ || g < 1 || g > GroupCount() || columnCount_ < 1) return host::Range();
  const std::int32_t first = GroupStartRow(g);
  // The range spans columns 1 to columnCount_ and the group's count of rows from its start row.
  return host::Range(sheet_, host::Area{first, 1, first + GroupRowCount(g) - 1, columnCount_});
}

std::int32_t clsGroupBy::GroupOfRow(std::int32_t row) const {
  const std::int32_t r = row - firstRow_ + 1;
  if (r < 1 || r > values_.Rows() || groups_.empty()) return 0;
  // Groups are in row order: the last group starting at or before the row holds it.
  const auto it = std::upper_bound(groups_.begin(), groups_.end(), r,
                                   [](std::int32_t value, const Group& grp) { return value < grp.first; });
  return static_cast<std::int32_t>(it - groups_.begin());
}

// g1 and g2 are not range-checked. The comparison covers the fewer key columns of the two indexes
// and uses this index's NormalizeText for both.
int clsGroupBy::CompareGroupKeys(std::int32_t g1, const clsGroupBy& other, std::int32_t g2) const {
  const std::int32_t r1 = groups_[static_cast<std::size_t>(g1 - 1)].first;
  const std::int32_t r2 = other.groups_[static_cast<std::size_t>(g2 - 1)].first;
  const int n = std::min({values_.Cols(), other.values_.Cols(), clsSortColumns::kMaxKeys});
  const bool normalize = keys_.NormalizeText();
  for (int k = 1; k <= n; ++k) {
    const int c = CompareValues(values_(r1, k), other.values_(r2, k), normalize);
    if (c != 0) return c;
  }
  return 0;
}

const std::vector<std::int32_t>& clsGroupBy::SortedGroups() const {
  // The order is cached and rebuilt only when its size no longer matches groups_, which holds once
  // Build has cleared it.
  if (sorted_.size() != groups_.size()) {
    sorted_.resize(groups_.size());
    for (std::size_t i = 0; i < sorted_.size(); ++i) sorted_[i] = static_cast<std::int32_t>(i + 1);
    // Stable, so that among groups with equal keys (unsorted rows) the first in row order leads.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [this](std::int32_t a, std::int32_t b) { return CompareGroupKeys(a, *this, b) < 0; });
  }
  return sorted_;
}

std::int32_t clsGroupBy::FindGroup(const KeyValues& key) const {
  const std::vector<std::int32_t>& order = SortedGroups();
  const int n = std::min<int>(values_.Cols(), clsSortColumns::kMaxKeys);
  const bool normalize = keys_.NormalizeText();
  auto compare = [&](std::int32_t g) {
    const std::int32_t r = groups_[static_cast<std::size_t>(g - 1)].first;
    for (int k = 1; k <= n; ++k) {
      const int c = CompareValues(values_(r, k), key[static_cast<std::size_t>(k)], normalize);
      if (c != 0) return c;
    }
    return 0;
  };
  // lower_bound over the key order finds the first group whose key is not less than key. It is
  // returned only on an exact match, otherwise 0. With equal-key groups, the stable order makes
  // this the first one in row order.
  const auto it = std::lower_bound(order.begin(), order.end(), 0,
                                   [&](std::int32_t g, int) { return compare(g) < 0; });
  return it != order.end() && compare(*it) == 0 ? *it : 0;
}

std::vector<clsGroupBy::JoinedGroups> clsGroupBy::Join(const clsGroupBy& secondary, bool showProgress) {
  // Each step pairs a primary group with a secondary group, with 0 on a side that lacks the key.
  // After a cancel, the steps found so far are returned.
  cancelled_ = false;
  const std::vector<std::int32_t>& left = SortedGroups();
  const std::vector<std::int32_t>& right = secondary.SortedGroups();
  std::vector<JoinedGroups> steps;
  steps.reserve(std::max(left.size(), right.size()));
  Ui& ui = CurrentUi();
  const int every = modPerUser::StatusFrequency(static_cast<long long>(left.size() + right.size()));
  const std::string title = Msg(1641, "Merging...");
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t done = 0;
  auto report = [&] {
    ui.StatusShow(title, std::to_string(i) + Msg(1642, " Primary / ") + std::to_string(j) + Msg(1643, " Secondary"),
                  static_cast<int>(100.0 * static_cast<double>(i + j) / static_cast<double>(left.size() + right.size())));
  };
  while (i < left.size() || j < right.size()) {
    // done counts loop passes rather than groups. The cancel check and the report run every
    // `every` passes.
    if (showProgress && ++done % static_cast<std::size_t>(every) == 0) {
      if (ui.StatusCancelRequested()) {
        cancelled_ = true;
        Log("clsGroupBy.Join: cancelled by the user");
        break;
      }
      report();
    }
    int c = 0;
    // An exhausted side acts as the greater, so the other side's remaining groups are emitted
    // unpaired.
    if (i >= left.size()) {
      c = 1;
    } else if (j >= right.size()) {
      c = -1;
    } else {
      c = CompareGroupKeys(left[i], secondary, right[j]);
    }
    if (c == 0) {
      // Rows that were not sorted may hold a key in several groups: each group of either side's
      // run is paired with the first group of the other side's run, so none is left out.
      std::size_t i2 = i + 1;
      while (i2 < left.size() && CompareGroupKeys(left[i2], *this, left[i]) == 0) ++i2;
      std::size_t j2 = j + 1;
      while (j2 < right.size() && secondary.CompareGroupKeys(right[j2], secondary, right[j]) == 0) ++j2;
      // For example, a left run L1, L2 and a right run R1, R2, R3 with the same key give (L1,R1),
      // (L2,R1), (L1,R2) and (L1,R3). Every group appears, and the step count is the sum of the
      // two run lengths minus one.
      for (std::size_t a = i; a < i2; ++a) steps.push_back({left[a], right[j]});
      for (std::size_t b = j + 1; b < j2; ++b) steps.push_back({left[i], right[b]});
      i = i2;
      j = j2;
    } else if (c < 0) {
      // The key is only in the primary index.
      steps.push_back({left[i++], 0});
    } else {
      steps.push_back({0, right[j++]});
    }
  }
  // Unless cancelled, i + j has reached the total here, so the last report shows 100 percent.
  if (showProgress && !cancelled_) report();
  return steps;
}

}  // namespace tf
