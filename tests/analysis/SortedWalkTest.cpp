// Summarize and Duplicates walk the rows in the order the host's sort would give them, computed
// from the key values (RowOrder) instead of sorting a copy of the sheet. Checked against the
// engine's own sort of the same cells, and the commands' results against a sorted sheet walked
// as before: neighbours compared with the commands' value comparison.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "addin/host/Workbook.h"
#include "analysis/clsDuplicates.h"
#include "analysis/clsSummarize.h"
#include "base/Compare.h"
#include "base/RandomGenerator.h"
#include "table/RowOrder.h"
#include "table/TableSettings.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

Variant Err(ErrorCode code) { return Variant::Error(code); }

class SortedWalkTest : public AnalysisTest {
 protected:
  // Writes the keys (rows x keys) and a row number column to a scratch sheet, sorts it there
  // by the keys (more than three in two passes, keys 4 on first, as the table's sort does) and
  // returns the keys as the sheet holds them (row order of the block) and the
  // row numbers (0-based) in sorted order.
  std::vector<std::int32_t> EngineOrder(const Block& keys, const std::vector<bool>& descending, Block& stored) {
    host::WorksheetPtr scratch = book->AddWorksheet();
    const std::int32_t n = keys.Rows();
    const std::int32_t k = keys.Cols();
    scratch->SetValues(host::Area{1, 1, n, k}, keys);
    Block numbers(n, 1);
    for (std::int32_t r = 1; r <= n; ++r) numbers(r, 1) = Variant(r - 1);
    scratch->SetValues(host::Area{1, k + 1, n, k + 1}, numbers);
    stored = scratch->GetValues(host::Area{1, 1, n, k});
    auto pass = [&](std::int32_t from, std::int32_t to) {
      host::SortSpec spec;
      spec.header = host::SortHeader::No;
      for (std::int32_t c = from; c <= to; ++c) {
        spec.keys.push_back(host::SortKey{c, descending[static_cast<std::size_t>(c - 1)] ? host::SortOrder::Descending
                                                                                         : host::SortOrder::Ascending});
      }
      scratch->Sort(host::Area{1, 1, n, k + 1}, spec);
    };
    if (k > 3) pass(4, k);
    pass(1, std::min(k, 3));
    const Block sorted = scratch->GetValues(host::Area{1, k + 1, n, k + 1});
    scratch->Delete();
    std::vector<std::int32_t> order;
    for (std::int32_t r = 1; r <= n; ++r) order.push_back(static_cast<std::int32_t>(sorted(r, 1).Number()));
    return order;
  }

  std::vector<std::int32_t> Ours(const Block& stored, const std::vector<bool>& descending) {
    RowOrder order;
    for (std::int32_t c = 1; c <= stored.Cols(); ++c) order.AddKey(stored, c, descending[static_cast<std::size_t>(c - 1)]);
    return order.Sorted();
  }

  // Random keys from a pool of values of every kind, with ties of case, blanks beside zeros,
  // booleans beside -1 and 0, error values of several codes and numeric text.
  Block RandomKeys(RandomGenerator& rng, std::int32_t rows, std::int32_t keys) {
    const std::vector<Variant> pool = {
        Variant(),       Variant(0.0),      Variant(-1.0),      Variant(1.5),     Variant(2.0),
        Variant(true),   Variant(false),    Variant("a"),       Variant("A"),     Variant("b"),
        Variant("B "),   Variant("é"),      Variant("e"),       Variant("'10"),   Variant("x y"),
        Err(ErrorCode::NA), Err(ErrorCode::Div0), Err(ErrorCode::Value), Variant::Date(45000.0), Variant(45000.0)};
    Block b(rows, keys);
    for (Variant& v : b.Cells()) {
      v = pool[static_cast<std::size_t>(rng.NextInteger(0, static_cast<std::int64_t>(pool.size()) - 1))];
    }
    return b;
  }

  // A source sheet "Data": the keys, then an amount and an id column, with a header row.
  host::WorksheetPtr MakeSource(const Block& keys, RandomGenerator& rng) {
    host::WorksheetPtr data = book->AddWorksheet();
    data->SetName("Data");
    const std::int32_t n = keys.Rows();
    const std::int32_t k = keys.Cols();
    Block b(n + 1, k + 2);
    for (std::int32_t c = 1; c <= k; ++c) b(1, c) = Variant("Key" + std::to_string(c));
    b(1, k + 1) = Variant("Amount");
    b(1, k + 2) = Variant("Id");
    for (std::int32_t r = 1; r <= n; ++r) {
      for (std::int32_t c = 1; c <= k; ++c) b(r + 1, c) = keys(r, c);
      b(r + 1, k + 1) = Variant(static_cast<double>(rng.NextInteger(-500, 500)) / 4.0);
      b(r + 1, k + 2) = Variant(r);
    }
    data->SetValues(host::Area{1, 1, n + 1, k + 2}, b);
    return data;
  }
};

TEST_F(SortedWalkTest, OrderIsTheEngineSortOrder) {
  struct Case {
    const char* what;
    std::vector<Variant> values;
    bool descending;
  };
  const Case cases[] = {
      {"ties of case keep their order", {Variant("b"), Variant("A"), Variant("a"), Variant("B"), Variant("a")}, false},
      {"blanks last, zeros with numbers", {Variant(), Variant(0.0), Variant(-0.0), Variant(1), Variant(), Variant(0)}, false},
      {"booleans after text", {Variant(true), Variant(-1), Variant(false), Variant(0), Variant("t"), Variant(true)}, false},
      {"error values all equal, last but blanks",
       {Err(ErrorCode::NA), Err(ErrorCode::Div0), Variant(1), Variant("x"), Variant(), Err(ErrorCode::NA)},
       false},
      {"accents and numeric text",
       {Variant("f"), Variant("é"), Variant("e"), Variant("E"), Variant("'10"), Variant(10), Variant("10")},
       false},
      {"dates by their serials", {Variant::Date(45000.5), Variant(45000.0), Variant::Date(44999.0), Variant(45000.5)}, false},
      {"descending keeps blanks last",
       {Variant(), Variant(2), Variant("a"), Variant(true), Err(ErrorCode::Ref), Variant(-3), Variant("A"), Variant()},
       true},
  };
  for (const Case& c : cases) {
    Block keys(static_cast<std::int32_t>(c.values.size()), 1);
    for (std::size_t i = 0; i < c.values.size(); ++i) keys(static_cast<std::int32_t>(i) + 1, 1) = c.values[i];
    Block stored;
    const std::vector<std::int32_t> engine = EngineOrder(keys, {c.descending}, stored);
    EXPECT_EQ(Ours(stored, {c.descending}), engine) << c.what;
  }
}

TEST_F(SortedWalkTest, OrderOfManyMixedRowsAndKeys) {
  RandomGenerator rng(7);
  for (const std::vector<bool>& descending : {std::vector<bool>{false, false, false}, std::vector<bool>{true, false, true},
                                              std::vector<bool>{false, true, false, true, false}}) {
    const Block keys = RandomKeys(rng, 3000, static_cast<std::int32_t>(descending.size()));
    Block stored;
    const std::vector<std::int32_t> engine = EngineOrder(keys, descending, stored);
    EXPECT_EQ(Ours(stored, descending), engine) << descending.size() << " keys";
  }
}

// The duplicates of each action against the sorted sheet walked pair by pair.
TEST_F(SortedWalkTest, DuplicatesAgreeWithTheSortedSheet) {
  RandomGenerator rng(11);
  const Block keys = RandomKeys(rng, 1500, 2);
  host::WorksheetPtr data = MakeSource(keys, rng);
  const std::vector<bool> descending = {false, true};
  Block stored;
  const std::vector<std::int32_t> sorted = EngineOrder(keys, descending, stored);
  const std::int32_t n = keys.Rows();

  for (int action : {clsDuplicates::ExtractDuplicates, clsDuplicates::KeepFirst, clsDuplicates::KeepLast,
                     clsDuplicates::ExtractNonDuplicates}) {
    for (bool keepOrder : {false, true}) {
      // As before: tags from neighbours in sorted order that compare equal on every key.
      std::vector<char> tags(static_cast<std::size_t>(n) + 1, 0);
      for (std::int32_t i = 2; i <= n; ++i) {
        const std::int32_t a = sorted[static_cast<std::size_t>(i - 2)] + 1;
        const std::int32_t b = sorted[static_cast<std::size_t>(i - 1)] + 1;
        if (CompareValues(stored(a, 1), stored(b, 1)) != 0 || CompareValues(stored(a, 2), stored(b, 2)) != 0) continue;
        if (action == clsDuplicates::KeepFirst) {
          tags[static_cast<std::size_t>(i)] = 1;
        } else if (action == clsDuplicates::KeepLast) {
          tags[static_cast<std::size_t>(i - 1)] = 1;
        } else {
          tags[static_cast<std::size_t>(i - 1)] = tags[static_cast<std::size_t>(i)] = 1;
        }
      }
      std::vector<double> want;  // source rows of the result
      for (std::int32_t i = 1; i <= n; ++i) {
        const bool keep = action == clsDuplicates::ExtractDuplicates ? tags[static_cast<std::size_t>(i)] != 0
                                                                     : tags[static_cast<std::size_t>(i)] == 0;
        if (keep) want.push_back(sorted[static_cast<std::size_t>(i - 1)] + 2.0);
      }
      if (keepOrder) std::sort(want.begin(), want.end());

      data->Activate();
      clsWorksheetSchema schema;
      ASSERT_TRUE(schema.Init("", "Data", false, true));
      clsDuplicates d;
      d.Source = &schema;
      d.Keys.Add(1, clsSortColumns::kAscending);
      d.Keys.Add(2, clsSortColumns::kDescending);
      d.Action = action;
      d.KeepOriginalOrder = keepOrder;
      d.OutputSheet = book->AddWorksheet();
      ASSERT_TRUE(d.Run()) << d.Error();
      const Block out = d.OutputSheet->GetValues(d.OutputSheet->UsedArea());
      ASSERT_EQ(out.Cols(), 5) << "keys, amount, id and OriginalRow; no tag column";
      EXPECT_EQ(out(1, 5), Variant("OriginalRow"));
      std::vector<double> got;
      for (std::int32_t r = 2; r <= out.Rows(); ++r) {
        got.push_back(out(r, 5).Number());
        // Every cell of a row came along with it.
        ASSERT_EQ(out(r, 4).Number(), out(r, 5).Number() - 1) << "action " << action << " row " << r;
      }
      EXPECT_EQ(got, want) << "action " << action << (keepOrder ? " in source order" : "");
      EXPECT_EQ(d.ResultRows(), static_cast<std::int32_t>(want.size()));
    }
  }
}

// Group keys, counts and totals against the sorted sheet's runs of equal keys.
TEST_F(SortedWalkTest, SummaryAgreesWithTheSortedSheet) {
  RandomGenerator rng(5);
  const Block keys = RandomKeys(rng, 2000, 2);
  host::WorksheetPtr data = MakeSource(keys, rng);
  const Block amounts = data->GetValues(host::Area{2, 3, keys.Rows() + 1, 3});
  const std::vector<bool> descending = {true, false};
  Block stored;
  const std::vector<std::int32_t> sorted = EngineOrder(keys, descending, stored);

  struct Group {
    std::int32_t first;
    std::int32_t count;
    double total;
  };
  std::vector<Group> want;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    const std::int32_t row = sorted[i] + 1;
    const bool same = i > 0 && CompareValues(stored(row, 1), stored(sorted[i - 1] + 1, 1)) == 0 &&
                      CompareValues(stored(row, 2), stored(sorted[i - 1] + 1, 2)) == 0;
    if (!same) want.push_back(Group{row, 0, 0.0});
    ++want.back().count;
    want.back().total += amounts(row, 1).Number();
  }

  data->Activate();
  clsWorksheetSchema schema;
  ASSERT_TRUE(schema.Init("", "Data", false, true));
  clsSummarize s;
  s.Keys.Add(1, clsSortColumns::kDescending);
  s.Keys.Add(2, clsSortColumns::kAscending);
  s.Columns.Add(3);
  s.Columns.SetTotals(1, true);
  s.Schema = &schema;
  s.OutputSheet = book->AddWorksheet();
  bool ok = false;
  s.Summarize(true, true, false, ok);
  ASSERT_TRUE(ok);
  const Block& out = s.Output();
  ASSERT_EQ(s.GroupRows(), static_cast<std::int32_t>(want.size()));
  for (std::size_t g = 0; g < want.size(); ++g) {
    const auto r = static_cast<std::int32_t>(g) + 2;
    EXPECT_EQ(CompareValues(out(r, 1), stored(want[g].first, 1)), 0) << "group " << g;
    EXPECT_EQ(out(r, 1).Type(), stored(want[g].first, 1).Type()) << "the first row's key is the group's";
    EXPECT_EQ(CompareValues(out(r, 2), stored(want[g].first, 2)), 0) << "group " << g;
    EXPECT_EQ(out(r, 3).Number(), want[g].total) << "group " << g;
    EXPECT_EQ(out(r, 4).Number(), want[g].count) << "group " << g;
  }
}

}  // namespace
}  // namespace tf::test
