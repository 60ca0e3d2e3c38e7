// The shared table of texts through the host's range sort: accented letters with their base
// letter, texts equal but for case kept in their order, and the ASCII sort keys in the same
// order as the general ones.

#include <algorithm>
#include <random>

#include "EngineFixture.h"
#include "base/Block.h"
#include "base/Text.h"
#include "base/TextCoreCases.h"

namespace tf::embedded {
namespace {

host::SortSpec ByColumn(std::int32_t col, host::SortOrder order = host::SortOrder::Ascending) {
  host::SortSpec s;
  s.keys = {{col, order}};
  s.header = host::SortHeader::No;
  return s;
}

class TextCoreSortTest : public EngineTest {
 protected:
  // Writes texts down column A as text (so "10" stays a text), with their index in column B.
  void PutTexts(const std::vector<std::string>& texts) {
    const auto n = static_cast<std::int32_t>(texts.size());
    R("A1").Resize(n, 1).SetNumberFormat("@");
    Block b(n, 2);
    for (std::int32_t i = 1; i <= n; ++i) {
      b(i, 1) = Variant(texts[static_cast<std::size_t>(i - 1)]);
      b(i, 2) = Variant(static_cast<double>(i));
    }
    R("A1").Resize(n, 2).SetValues(b);
  }
};

TEST_F(TextCoreSortTest, SortsTheSharedTableInItsOrder) {
  const std::vector<std::string> ascending(std::begin(test::kAscending), std::end(test::kAscending));
  std::vector<std::string> shuffled = ascending;
  std::mt19937 rng(3);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  PutTexts(shuffled);
  const auto n = static_cast<std::int32_t>(ascending.size());
  R("A1").Resize(n, 2).Sort(ByColumn(1));
  EXPECT_EQ(ColumnTexts("A", 1, n), ascending);
  R("A1").Resize(n, 2).Sort(ByColumn(1, host::SortOrder::Descending));
  std::vector<std::string> descending(ascending.rbegin(), ascending.rend());
  EXPECT_EQ(ColumnTexts("A", 1, n), descending);
}

TEST_F(TextCoreSortTest, TextsEqualButForCaseKeepTheirOrder) {
  std::vector<std::string> texts;
  for (const test::Equality& e : test::kEqualities) {
    texts.push_back(e.b);
    texts.push_back(e.a);
  }
  PutTexts(texts);
  const auto n = static_cast<std::int32_t>(texts.size());
  R("A1").Resize(n, 2).Sort(ByColumn(1));
  // Each equal pair stays together in its first order (b before a), an unequal one does not
  // need to; the sorted column is in the order of the comparison.
  const std::vector<std::string> sorted = ColumnTexts("A", 1, n);
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) EXPECT_LE(CompareNoCase(sorted[i], sorted[i + 1]), 0) << i;
  for (const test::Equality& e : test::kEqualities) {
    if (!e.equal) continue;
    const auto b = std::find(sorted.begin(), sorted.end(), e.b);
    ASSERT_NE(b, sorted.end());
    EXPECT_EQ(*std::next(b), e.a) << e.a << " / " << e.b;
  }
}

TEST_F(TextCoreSortTest, AsciiAndGeneralKeysSortAlike) {
  // The same random ASCII texts sorted alone (the ASCII keys) and with one accented text among
  // them (the collation's keys) come out in the same order.
  std::mt19937 rng(5);
  const std::string alphabet = "aAbBcC zZ09_-.'";
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string t(1 + rng() % 5, ' ');
    for (char& c : t) c = alphabet[rng() % alphabet.size()];
    texts.push_back("x" + t);
  }
  const auto n = static_cast<std::int32_t>(texts.size());
  PutTexts(texts);
  R("A1").Resize(n, 2).Sort(ByColumn(1));
  const std::vector<std::string> asciiOrder = ColumnTexts("B", 1, n);

  texts.push_back("\u00E9");  // é sorts before every "x..." text
  PutTexts(texts);
  R("A1").Resize(n + 1, 2).Sort(ByColumn(1));
  std::vector<std::string> generalOrder = ColumnTexts("B", 2, n + 1);
  EXPECT_EQ(R("A1").Text(), "\u00E9");
  EXPECT_EQ(generalOrder, asciiOrder);
  const std::vector<std::string> sorted = ColumnTexts("A", 1, n + 1);
  for (std::size_t i = 0; i + 1 < sorted.size(); ++i) ASSERT_LE(CompareNoCase(sorted[i], sorted[i + 1]), 0) << i;
}

}  // namespace
}  // namespace tf::embedded
