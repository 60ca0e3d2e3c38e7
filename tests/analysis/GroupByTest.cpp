#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "analysis/clsGroupBy.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

class GroupByTest : public AnalysisTest {
 protected:
  // Indexes the active sheet by the named columns.
  bool Index(clsGroupBy& groups, std::initializer_list<const char*> names) {
    schema_ = std::make_unique<clsWorksheetSchema>();
    if (!schema_->Init(std::string(), std::string(), false, true)) return false;
    clsSortColumns keys;
    for (const char* n : names) keys.Add(schema_->ColumnNumber(n), clsSortColumns::kAscending, Variant(), n);
    return groups.Init(*schema_, keys);
  }
  static Block Keys(std::initializer_list<Variant> values) {
    Block b(static_cast<std::int32_t>(values.size()), 1);
    std::int32_t r = 1;
    for (const Variant& v : values) b(r++, 1) = v;
    return b;
  }
  static clsSortColumns OneKey() {
    clsSortColumns keys;
    keys.AddEx(1, clsSortColumns::kAscending);
    return keys;
  }
  std::unique_ptr<clsWorksheetSchema> schema_;
};

TEST_F(GroupByTest, GroupsOfASortedSheet) {
  Fill({{"Region", "Year", "Amount"},
        {"East", 2023, 1},
        {"east", 2023, 2},  // texts group without regard to case
        {"East", 2024, 3},
        {"West", Variant::Date(45000), 4},
        {"West", 45000, 5}});  // a date and its serial number are one key
  clsGroupBy g;
  ASSERT_TRUE(Index(g, {"Region", "Year"}));
  ASSERT_EQ(g.GroupCount(), 3);
  EXPECT_EQ(g.RowCount(), 5);
  struct Expected {
    std::int32_t start, count;
    std::string list;
  };
  const Expected want[] = {{2, 2, "East\n2023"}, {4, 1, "East\n2024"}, {5, 2, "West\n45000"}};
  for (std::int32_t i = 1; i <= 3; ++i) {
    const Expected& w = want[i - 1];
    EXPECT_EQ(g.GroupStartRow(i), w.start) << i;
    EXPECT_EQ(g.GroupRowCount(i), w.count) << i;
    EXPECT_EQ(g.GroupKeyValueList(i), w.list) << i;
  }
  EXPECT_EQ(g.GroupKey(2)[1], Variant("East"));
  EXPECT_EQ(g.GroupKey(2)[2], Variant(2024));
  EXPECT_EQ(g.GroupRange(3).FirstArea(), (host::Area{5, 1, 6, 3}));
  EXPECT_EQ(g.GroupRange(3).Parent(), sheet);
  // Out of range asks give nothing rather than failing.
  EXPECT_EQ(g.GroupStartRow(0), 0);
  EXPECT_EQ(g.GroupRowCount(4), 0);
  EXPECT_TRUE(g.GroupRange(4).IsNothing());
  EXPECT_EQ(g.GroupOfRow(1), 0);
  EXPECT_EQ(g.GroupOfRow(3), 1);
  EXPECT_EQ(g.GroupOfRow(6), 3);
  EXPECT_EQ(g.GroupOfRow(7), 0);
  KeyValues key{};
  key[1] = Variant("WEST");
  key[2] = Variant(45000);
  EXPECT_EQ(g.FindGroup(key), 3);
  key[2] = Variant(1);
  EXPECT_EQ(g.FindGroup(key), 0);
}

TEST_F(GroupByTest, UnsortedRowsStartAGroupAtEachChange) {
  // A, A, B, A: a key that comes back starts a group of its own.
  clsGroupBy g;
  g.InitFromValues(Keys({"A", "A", "B", "A"}), OneKey());
  ASSERT_EQ(g.GroupCount(), 3);
  EXPECT_EQ(g.GroupRowCount(1), 2);
  EXPECT_EQ(g.GroupRowCount(3), 1);
  EXPECT_EQ(g.GroupStartRow(3), 5);  // row 1 of the values is sheet row 2
  KeyValues a{};
  a[1] = Variant("a");
  EXPECT_EQ(g.FindGroup(a), 1);  // the first in row order
  // Blanks group with each other and with 0 (a blank counts as 0); text comes after numbers.
  g.InitFromValues(Keys({Variant(), Variant(), 0.0, "0", Variant()}), OneKey());
  EXPECT_EQ(g.GroupCount(), 3);
  EXPECT_EQ(g.GroupRowCount(1), 3);
}

TEST_F(GroupByTest, UpdateIndexReadsTheSheetAgain) {
  Fill({{"Key"}, {"A"}, {"B"}});
  clsGroupBy g;
  ASSERT_TRUE(Index(g, {"Key"}));
  EXPECT_EQ(g.GroupCount(), 2);
  Fill({{"B"}, {"C"}}, "A4");
  ASSERT_TRUE(g.UpdateIndex());
  EXPECT_EQ(g.GroupCount(), 3);
  EXPECT_EQ(g.GroupRowCount(2), 2);
  book->AddWorksheet();
  sheet->Delete();
  EXPECT_FALSE(g.UpdateIndex());
  EXPECT_EQ(g.GroupCount(), 0);
}

TEST_F(GroupByTest, JoinPairsGroupsInKeyOrder) {
  clsGroupBy primary, secondary;
  primary.InitFromValues(Keys({"D", "A", "A", "B"}), OneKey());
  secondary.InitFromValues(Keys({"b", "C", "D", "D"}), OneKey());
  const auto steps = primary.Join(secondary);
  std::vector<std::pair<std::int32_t, std::int32_t>> got;
  for (const auto& s : steps) got.emplace_back(s.primary, s.secondary);
  // Primary groups: 1 D, 2 A, 3 B. Secondary: 1 b, 2 C, 3 D.
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 0}, {3, 1}, {0, 2}, {1, 3}}));
  EXPECT_FALSE(primary.Cancelled());

  // A key in two groups on either side (rows not sorted): every group is paired.
  primary.InitFromValues(Keys({"A", "B", "A"}), OneKey());
  secondary.InitFromValues(Keys({"A", "C", "A"}), OneKey());
  got.clear();
  for (const auto& s : primary.Join(secondary)) got.emplace_back(s.primary, s.secondary);
  EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {3, 1}, {1, 3}, {2, 0}, {0, 2}}));
}

TEST_F(GroupByTest, JoinShowsProgressAndStopsOnCancel) {
  Block left(400, 1), right(400, 1);
  for (std::int32_t r = 1; r <= 400; ++r) {
    left(r, 1) = Variant(r);
    right(r, 1) = Variant(r * 2);
  }
  clsGroupBy primary, secondary;
  primary.InitFromValues(left, OneKey());
  secondary.InitFromValues(right, OneKey());
  const auto all = primary.Join(secondary, true);
  EXPECT_EQ(all.size(), 600u);  // 200 matched, 200 primary and 200 secondary alone
  ASSERT_FALSE(ui.StatusHistory().empty());
  EXPECT_EQ(ui.StatusHistory().back().message1, "Merging...");
  EXPECT_EQ(ui.StatusHistory().back().message2, "400 Primary / 400 Secondary");

  ui.CancelAfterPolls(2);
  const auto some = primary.Join(secondary, true);
  EXPECT_TRUE(primary.Cancelled());
  EXPECT_LT(some.size(), all.size());
  EXPECT_GT(some.size(), 0u);
  for (std::size_t i = 0; i < some.size(); ++i) {
    EXPECT_EQ(some[i].primary, all[i].primary);
    EXPECT_EQ(some[i].secondary, all[i].secondary);
  }
}

}  // namespace
}  // namespace tf::test
