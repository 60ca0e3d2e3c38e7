// Range sort (stable, three keys, the host's type order, blanks last, header row) and the
// auto-filter with deletion of the visible rows.

#include "EngineFixture.h"
#include "addin/host/Font.h"
#include "base/Text.h"

#include <algorithm>
#include <numeric>

namespace tf::embedded {
namespace {

host::SortSpec Spec(std::initializer_list<host::SortKey> keys, host::SortHeader header = host::SortHeader::Yes) {
  host::SortSpec s;
  s.keys = keys;
  s.header = header;
  return s;
}

TEST_F(EngineTest, SortOrdersTypesAsTheHostDoes) {
  Fill({{Variant("v")}, {Variant("b")}, {Variant(true)}, {Variant()}, {Variant(10.0)}, {Variant::Error(ErrorCode::NA)},
        {Variant("A")}, {Variant(false)}, {Variant(-5.0)}, {Variant::Date(2.0)}});
  R("A1:A10").Sort(Spec({{1, host::SortOrder::Ascending}}, host::SortHeader::No));
  EXPECT_EQ(ColumnTexts("A", 1, 10),
            (std::vector<std::string>{"-5", "1/2/1900", "10", "A", "b", "v", "FALSE", "TRUE", "#N/A", ""}));
  // Descending reverses everything but the blank cells, which stay last.
  R("A1:A10").Sort(Spec({{1, host::SortOrder::Descending}}, host::SortHeader::No));
  EXPECT_EQ(ColumnTexts("A", 1, 10),
            (std::vector<std::string>{"#N/A", "TRUE", "FALSE", "v", "b", "A", "10", "1/2/1900", "-5", ""}));
}

TEST_F(EngineTest, SortIsStableWithThreeKeysAndAHeader) {
  Fill({{Variant("Region"), Variant("Amount"), Variant("Id")},
        {Variant("east"), Variant(5.0), Variant(1.0)},
        {Variant("West"), Variant(5.0), Variant(2.0)},
        {Variant("EAST"), Variant(7.0), Variant(3.0)},
        {Variant("east"), Variant(5.0), Variant(4.0)},
        {Variant("west"), Variant(1.0), Variant(5.0)},
        {Variant(), Variant(9.0), Variant(6.0)}});
  R("C2").Font().SetBold(true);
  R("C2").AddComment("first");
  R("A1:C7").Sort(Spec({{1, host::SortOrder::Ascending}, {2, host::SortOrder::Descending}}));
  EXPECT_EQ(R("A1").Value(), Variant("Region"));
  // Equal keys keep their order (1 before 4); case does not matter; the blank region is last.
  EXPECT_EQ(ColumnTexts("C", 2, 7), (std::vector<std::string>{"3", "1", "4", "2", "5", "6"}));
  // Formats and comments travel with their rows.
  EXPECT_EQ(R("C3").Font().Bold(), true);
  EXPECT_EQ(R("C3").CommentText(), std::optional<std::string>("first"));
  EXPECT_EQ(R("C2").Font().Bold(), false);
}

// A row the user hid stays hidden with its cells when the sort moves whole rows; a block
// narrower than the used columns moves cells, not rows, and leaves the hidden rows in place.
TEST_F(EngineTest, HiddenRowsMoveWithTheirCellsWhenWholeRowsMove) {
  struct Case {
    const char* block;
    std::vector<std::string> idsAfter;
    std::vector<std::int32_t> hiddenAfter;
  };
  const Case cases[] = {
      {"A1:C5", {"Id", "4", "3", "2", "1"}, {3, 5}},
      {"A1:B5", {"Id", "4", "3", "2", "1"}, {2, 4}},  // column C stays: the rows do not move whole
  };
  for (const Case& c : cases) {
    sheet->Clear(host::Area::Columns(1, 3));
    sheet->SetRowsHidden(1, 10, false);
    Fill({{Variant("Id"), Variant("Key"), Variant("Note")},
          {Variant(1.0), Variant(4.0), Variant("a")},
          {Variant(2.0), Variant(3.0), Variant("b")},
          {Variant(3.0), Variant(2.0), Variant("c")},
          {Variant(4.0), Variant(1.0), Variant("d")}});
    sheet->SetRowsHidden(2, 2, true);
    sheet->SetRowsHidden(4, 4, true);
    R(c.block).Sort(Spec({{2, host::SortOrder::Ascending}}));
    EXPECT_EQ(ColumnTexts("A", 1, 5), c.idsAfter) << c.block;
    std::vector<std::int32_t> hidden;
    for (std::int32_t r = 1; r <= 6; ++r) {
      if (sheet->RowHidden(r)) hidden.push_back(r);
    }
    EXPECT_EQ(hidden, c.hiddenAfter) << c.block;
  }
}

TEST_F(EngineTest, SortInTwoPassesKeepsTheFirstPassAmongEqualKeys) {
  // A five-key sort is done as keys 4-5 first, then keys 1-3; rows equal on 1-3 stay ordered by 4-5.
  Fill({{Variant(1.0), Variant(9.0)}, {Variant(1.0), Variant(3.0)}, {Variant(0.0), Variant(5.0)}, {Variant(1.0), Variant(1.0)}});
  R("A1:B4").Sort(Spec({{2, host::SortOrder::Ascending}}, host::SortHeader::No));
  R("A1:B4").Sort(Spec({{1, host::SortOrder::Ascending}}, host::SortHeader::No));
  EXPECT_EQ(ColumnTexts("B", 1, 4), (std::vector<std::string>{"5", "1", "3", "9"}));
}

TEST_F(EngineTest, SortRefusesKeysOutsideTheRange) {
  Fill({{Variant(2.0), Variant(1.0)}, {Variant(1.0), Variant(2.0)}});
  EXPECT_THROW(R("A1:A2").Sort(Spec({{2, host::SortOrder::Ascending}}, host::SortHeader::No)), host::HostError);
  EXPECT_THROW(R("A1:B2").Sort(Spec({{1}, {1}, {1}, {2}}, host::SortHeader::No)), host::HostError);
  EXPECT_EQ(R("A1").Value(), Variant(2.0));
}

TEST_F(EngineTest, SortWithKeyCellsAndGuessedHeader) {
  Fill({{Variant("Name")}, {Variant("b")}, {Variant("a")}});
  R("A1").Font().SetBold(true);
  R("A1:A3").Sort(R("A2"), host::SortOrder::Ascending, host::Range(), host::SortOrder::Ascending, host::Range(),
                  host::SortOrder::Ascending, host::SortHeader::Guess);
  EXPECT_EQ(ColumnTexts("A", 1, 3), (std::vector<std::string>{"Name", "a", "b"}));
}

class FilterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Fill({{Variant("Id"), Variant("Amount"), Variant("Tags")},
          {Variant(1.0), Variant(150.0), Variant("+")},
          {Variant(2.0), Variant(100.0), Variant()},
          {Variant(3.0), Variant(50.0), Variant("+")},
          {Variant(4.0), Variant(150.0), Variant(" +")},
          {Variant(5.0), Variant(75.0), Variant("+")}});
  }
  std::vector<std::int32_t> ShownRows() const {
    std::vector<std::int32_t> out;
    for (std::int32_t r = 2; r <= 6; ++r) {
      if (!sheet->RowHidden(r)) out.push_back(r);
    }
    return out;
  }
};

TEST_F(FilterTest, CriteriaAsTheHostReadsThem) {
  struct Case {
    std::int32_t field;
    const char* criteria;
    std::vector<std::int32_t> shown;
  };
  const Case cases[] = {
      {3, "+", {2, 4, 6}},          {3, "=+", {2, 4, 6}},        {3, "=", {3}},
      {3, "<>", {2, 4, 5, 6}},      {2, ">100", {2, 5}},         {2, "<=75", {4, 6}},
      {2, "150", {2, 5}},           {2, "<>150", {3, 4, 6}},     {3, "*+", {2, 4, 5, 6}},
      {1, "?", {2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    R("A1:C6").AutoFilter(c.field, c.criteria);
    EXPECT_EQ(ShownRows(), c.shown) << c.criteria;
    EXPECT_TRUE(sheet->FilterMode());
    sheet->ShowAllData();
    EXPECT_EQ(ShownRows().size(), 5u);
  }
}

TEST_F(FilterTest, TwoFieldsFilterTogether) {
  R("A1:C6").AutoFilter(3, "+");
  R("A1:C6").AutoFilter(2, "150");
  EXPECT_EQ(ShownRows(), (std::vector<std::int32_t>{2}));
  R("A1:C6").AutoFilter(2, ">=75", host::FilterOperator::And, "<=100");
  EXPECT_EQ(ShownRows(), (std::vector<std::int32_t>{6}));
}

TEST_F(FilterTest, DeletingRowsOfAFilteredRangeDeletesOnlyTheShownRows) {
  R("A1:C6").AutoFilter(3, "+");
  R("2:6").Delete();
  sheet->RemoveAutoFilter();
  EXPECT_FALSE(sheet->AutoFilterMode());
  // The untagged rows remain, in their order, and no row stays hidden.
  EXPECT_EQ(ColumnTexts("A", 1, 4), (std::vector<std::string>{"Id", "2", "4", ""}));
  EXPECT_FALSE(sheet->RowHidden(2));
  EXPECT_FALSE(sheet->RowHidden(3));
  EXPECT_EQ(sheet->UsedRange().Address(), "$A$1:$C$3");
}

TEST_F(FilterTest, VisibleCellsOfAFilteredRange) {
  R("A1:C6").AutoFilter(3, "+");
  const host::Range visible = R("A2:C6").SpecialCells(host::SpecialCellType::Visible);
  EXPECT_EQ(visible.Address(), "$A$2:$C$2,$A$4:$C$4,$A$6:$C$6");
  visible.EntireRow().Delete();
  EXPECT_EQ(ColumnTexts("A", 2, 3), (std::vector<std::string>{"2", "4"}));
}

TEST_F(FilterTest, FilterFieldOutsideTheRangeFails) {
  EXPECT_THROW(R("A1:C6").AutoFilter(4, "x"), host::HostError);
  EXPECT_FALSE(sheet->AutoFilterMode());
  EXPECT_THROW(sheet->ShowAllData(), host::HostError);
}

}  // namespace
}  // namespace tf::embedded

namespace tf::embedded {
namespace {

TEST_F(EngineTest, SortWithCaseAndWithKeysTooWideToPack) {
  Fill({{Variant("b")}, {Variant("A")}, {Variant("a")}, {Variant("B")}});
  host::SortSpec spec = Spec({{1, host::SortOrder::Ascending}}, host::SortHeader::No);
  spec.matchCase = true;
  R("A1:A4").Sort(spec);
  EXPECT_EQ(ColumnTexts("A", 1, 4), (std::vector<std::string>{"a", "A", "b", "B"}));

  // Three keys of 70,000 distinct numbers each need more than 64 bits with the row index,
  // so the sort compares ranks instead of packing them; the order must be the same.
  constexpr std::int32_t n = 70000;
  Block b(n, 3);
  for (std::int32_t i = 1; i <= n; ++i) {
    b(i, 1) = Variant(static_cast<double>((i * 7919) % n));
    b(i, 2) = Variant(static_cast<double>(i));
    b(i, 3) = Variant(static_cast<double>(n - i));
  }
  R("C1").Resize(n, 3).SetValues(b);
  R("C1").Resize(n, 3).Sort(Spec({{3, host::SortOrder::Ascending}, {4, host::SortOrder::Descending},
                                  {5, host::SortOrder::Ascending}}, host::SortHeader::No));
  const Block sorted = R("C1").Resize(n, 1).Values();
  for (std::int32_t i = 1; i < n; ++i) ASSERT_LT(sorted(i, 1).Number(), sorted(i + 1, 1).Number()) << i;
}


// A sheet large enough for the paths taken only by big sorts (keys ranked and columns moved on
// two threads, many distinct numbers ranked by a radix sort, ASCII texts compared by their
// folded prefixes) must come out exactly as a plain stable sort by the host's order says.
TEST_F(EngineTest, LargeSortMatchesAStableSortByTheHostOrder) {
  constexpr std::int32_t n = 30000;
  const char* const words[] = {"Transfer", "transfer", "TRANSFERS", "Invoice", "invoice-adjustment-long-tail", "acme", "Émile", "éclair", "Zoë"};
  Block b(n, 5);
  std::uint64_t x = 12345;
  const auto next = [&x] {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(x >> 33);
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    const std::uint32_t r = next();
    // Texts sharing long prefixes, case variants and a few non-ASCII ones; some blanks.
    if (r % 50 != 0) b(i, 1) = Variant(std::string(words[r % 9]) + " " + std::to_string((r >> 8) % 40));
    // Many distinct numbers with repeats, negatives and zeros of both signs.
    const std::uint32_t q = next();
    b(i, 2) = Variant(q % 7 == 0 ? (q % 2 ? -0.0 : 0.0) : static_cast<double>(static_cast<std::int32_t>(q % 20000) - 10000) / 8.0);
    // Every kind of value.
    const std::uint32_t k = next() % 6;
    b(i, 3) = k == 0 ? Variant(static_cast<double>(next() % 30)) : k == 1 ? Variant("k" + std::to_string(next() % 30))
            : k == 2 ? Variant(next() % 2 == 0) : k == 3 ? Variant::Error(ErrorCode::Div0) : k == 4 ? Variant::Date(40000.0 + next() % 5) : Variant();
    b(i, 4) = Variant(static_cast<double>(i));
    b(i, 5) = Variant("row " + std::to_string(i));
  }
  R("A1").Resize(n, 5).SetValues(b);

  const auto kindOf = [](const Variant& v) {
    if (v.IsEmpty()) return 4;
    if (v.IsString()) return 1;
    if (v.IsBoolean()) return 2;
    if (v.IsError()) return 3;
    return 0;
  };
  // <0, 0, >0 for a before b by one key (blanks last in either direction).
  const auto compare = [&](const Variant& a, const Variant& b2, bool descending) {
    const int ka = kindOf(a), kb = kindOf(b2);
    if (ka == 4 || kb == 4) return ka == kb ? 0 : (ka == 4 ? 1 : -1);
    int c = ka != kb ? (ka < kb ? -1 : 1) : 0;
    if (c == 0 && ka == 0) c = a.Number() < b2.Number() ? -1 : (a.Number() > b2.Number() ? 1 : 0);
    if (c == 0 && ka == 1) c = CompareNoCase(a.Text(), b2.Text());
    if (c == 0 && ka == 2) c = a.Bool() == b2.Bool() ? 0 : (a.Bool() ? 1 : -1);
    return descending ? -c : c;
  };
  const std::pair<std::int32_t, bool> keys[] = {{1, false}, {3, true}, {2, false}};
  std::vector<std::int32_t> expected(n);
  std::iota(expected.begin(), expected.end(), 1);
  std::stable_sort(expected.begin(), expected.end(), [&](std::int32_t l, std::int32_t r) {
    for (const auto& [col, desc] : keys) {
      const int c = compare(b(l, col), b(r, col), desc);
      if (c != 0) return c < 0;
    }
    return false;
  });

  R("A1").Resize(n, 5).Sort(Spec({{1, host::SortOrder::Ascending}, {3, host::SortOrder::Descending},
                                  {2, host::SortOrder::Ascending}}, host::SortHeader::No));
  const Block sorted = R("A1").Resize(n, 5).Values();
  for (std::int32_t i = 1; i <= n; ++i) {
    ASSERT_EQ(sorted(i, 4).Number(), expected[i - 1]) << "place " << i;
    ASSERT_EQ(sorted(i, 5).Text(), "row " + std::to_string(expected[i - 1])) << "place " << i;
  }
}

}  // namespace
}  // namespace tf::embedded
