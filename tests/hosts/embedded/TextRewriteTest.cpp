// Texts rewritten where the engine stores them: only text cells without formulas change, an
// emptied text leaves no value, views of the pool stay good while new texts
// go in, repeats share one rewrite, steps stop where told, and a protected sheet changes nothing.

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "addin/host/LiteralValueWriter.h"
#include "addin/host/TextCellRewriter.h"
#include "base/TypedColumn.h"

namespace tf::embedded {
namespace {

using host::Area;

host::TextCellRewriter& Rewriter(const host::WorksheetPtr& ws) {
  host::TextCellRewriter* r = host::TextRewriterOf(*ws);
  EXPECT_NE(r, nullptr);
  return *r;
}

const host::TextCellRewriter::Step kAll = [](std::int32_t) { return true; };

// Rows of values from A1 down, texts as literals (never read as numbers, booleans or errors).
void Literal(const host::WorksheetPtr& ws, std::initializer_list<std::initializer_list<Variant>> rows) {
  const auto n = static_cast<std::int32_t>(rows.size());
  const auto m = static_cast<std::int32_t>(rows.begin()->size());
  Block b(n, m);
  std::int32_t i = 1;
  for (const auto& r : rows) {
    std::int32_t j = 1;
    for (const Variant& v : r) b(i, j++) = v;
    ++i;
  }
  host::SetLiteralValues(*ws, Area{1, 1, n, m}, b);
}

// Upper-cases ASCII letters; true when a letter changed.
bool Upper(std::string_view text, std::string& out) {
  out.assign(text);
  bool changed = false;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
      changed = true;
    }
  }
  return changed;
}

TEST_F(EngineTest, OnlyTextCellsWithoutFormulasChangeAndKindsAreReported) {
  const std::string longText = std::string(100000, 'q') + " é 日本";
  Literal(sheet, {{"abc", 2.5, Variant::Date(45292.0), true, Variant::Error(ErrorCode::NA), Variant(), "ABC"},
        {"00123x", "=1+1", longText, "tRUE", "#n/a", "Zürich", "é"}});
  R("B1").SetNumberFormat("0.00");
  sheet->SetFormula(Area::Cell(2, 2), "=\"lower\"");
  std::vector<std::uint8_t> kinds;
  std::vector<std::string> seen;
  const auto upper = [&](std::string_view text, std::string& out) {
    seen.emplace_back(text);
    return Upper(text, out);
  };
  EXPECT_EQ(Rewriter(sheet).RewriteTexts(Area{1, 1, 2, 7}, 1, upper, kAll, kinds), 2);
  using K = TypedColumn::Kind;
  // (A bare engine computes no formula: B2 has no result.)
  EXPECT_EQ(kinds, (std::vector<std::uint8_t>{K::kText, K::kNumber, K::kDate, K::kBoolean, K::kError, K::kEmpty, K::kText,
                                              K::kText, K::kEmpty, K::kText, K::kText, K::kText, K::kText, K::kText}));
  // The formula was never offered; every text was, once.
  EXPECT_EQ(seen, (std::vector<std::string>{"abc", "ABC", "00123x", longText, "tRUE", "#n/a", "Zürich", "é"}));
  const Block got = sheet->GetValues(Area{1, 1, 2, 7});
  const std::vector<Variant> want = {Variant("ABC"),    Variant(2.5),   Variant::Date(45292.0),
                                     Variant(true),     Variant::Error(ErrorCode::NA), Variant(), Variant("ABC"),
                                     Variant("00123X"), Variant(), Variant(std::string(100000, 'Q') + " é 日本"),
                                     Variant("TRUE"),   Variant("#N/A"), Variant("ZüRICH"), Variant("é")};
  EXPECT_EQ(got.Cells(), want);
  EXPECT_EQ(sheet->Range("B2").Formula(), "=\"lower\"");
  EXPECT_EQ(R("B1").NumberFormat(), std::optional<std::string>("0.00"));
  EXPECT_EQ(R("C1").NumberFormat(), std::optional<std::string>("m/d/yyyy"));
  EXPECT_FALSE(book->Saved());
  // Once more: nothing changes, so the book stays as saved.
  book->SetSaved(true);
  EXPECT_EQ(Rewriter(sheet).RewriteTexts(Area{1, 1, 2, 7}, 1, Upper, kAll, kinds), 2);
  EXPECT_TRUE(book->Saved());
}

TEST_F(EngineTest, AnEmptiedTextLeavesItsCellWithoutValueAndKeepsItsFormat) {
  R("B1:B2").SetNumberFormat("@");
  Literal(sheet, {{"   ", "   ", "x"}, {"  ", " a ", "y"}});
  const auto blanksOff = [](std::string_view text, std::string& out) {
    out.assign(text);
    std::erase(out, ' ');
    return out.size() != text.size();
  };
  std::vector<std::uint8_t> kinds;
  Rewriter(sheet).RewriteTexts(Area{1, 1, 2, 2}, 1, blanksOff, kAll, kinds);
  const Block got = sheet->GetValues(Area{1, 1, 2, 2});
  EXPECT_EQ(got.Cells(), (std::vector<Variant>{Variant(), Variant(), Variant(), Variant("a")}));
  EXPECT_EQ(R("B1").NumberFormat(), std::optional<std::string>("@"));
  // Column A holds nothing now; the text-formatted cells of B still count.
  EXPECT_EQ(sheet->UsedArea(), (Area{1, 2, 2, 3}));
}

TEST_F(EngineTest, ViewsOfThePoolStayGoodWhileTheRewriteAddsTexts) {
  // Thousands of new texts: the pool's index grows, its entries move and new chunks start,
  // all while the views handed over earlier are held.
  constexpr std::int32_t n = 6000;
  Block b(n, 2);
  for (std::int32_t r = 1; r <= n; ++r) {
    b(r, 1) = Variant("text number " + std::to_string(r) + " of the first column, long enough to spill");
    b(r, 2) = Variant("t" + std::to_string(r));
  }
  host::SetLiteralValues(*sheet, Area{1, 1, n, 2}, b);
  std::vector<std::pair<std::string_view, std::string>> held;
  std::int32_t bad = 0;
  const auto rewrite = [&](std::string_view text, std::string& out) {
    for (const auto& [view, copy] : held) bad += view != copy;
    if (held.size() == 8) held.erase(held.begin());
    held.emplace_back(text, std::string(text));
    out.assign(text);
    out += " (done)";
    return true;
  };
  std::vector<std::uint8_t> kinds;
  EXPECT_EQ(Rewriter(sheet).RewriteTexts(Area{1, 1, n, 2}, 500, rewrite, kAll, kinds), n);
  EXPECT_EQ(bad, 0);
  const Block got = sheet->GetValues(Area{1, 1, n, 2});
  for (std::int32_t r = 1; r <= n; ++r) {
    ASSERT_EQ(got(r, 1), Variant(b(r, 1).Text() + " (done)")) << r;
    ASSERT_EQ(got(r, 2), Variant(b(r, 2).Text() + " (done)")) << r;
  }
}

TEST_F(EngineTest, RepeatsShareOneRewriteAndStepsStopWhereTold) {
  constexpr std::int32_t n = 10;
  Block b(n, 2);
  for (std::int32_t r = 1; r <= n; ++r) {
    b(r, 1) = Variant("same");
    b(r, 2) = Variant(r % 2 ? "odd" : "even");
  }
  host::SetLiteralValues(*sheet, Area{1, 1, n, 2}, b);
  int calls = 0;
  const auto upper = [&](std::string_view text, std::string& out) {
    ++calls;
    return Upper(text, out);
  };
  std::vector<std::int32_t> steps;
  const auto stopAtSix = [&](std::int32_t rows) {
    steps.push_back(rows);
    return rows < 6;
  };
  std::vector<std::uint8_t> kinds;
  EXPECT_EQ(Rewriter(sheet).RewriteTexts(Area{1, 1, n, 2}, 3, upper, stopAtSix, kinds), 6);
  EXPECT_EQ(steps, (std::vector<std::int32_t>{3, 6}));
  EXPECT_EQ(kinds.size(), 12u);
  // Column A: one rewrite a step; column B alternates, so each cell is its own.
  EXPECT_EQ(calls, 2 + 6);
  EXPECT_EQ(ColumnTexts("A", 1, n), (std::vector<std::string>{"SAME", "SAME", "SAME", "SAME", "SAME", "SAME", "same",
                                                             "same", "same", "same"}));
  EXPECT_EQ(ColumnTexts("B", 5, 8), (std::vector<std::string>{"ODD", "EVEN", "odd", "even"}));
}

TEST_F(EngineTest, AProtectedSheetRefusesTheRewriteAndNothingChanges) {
  Literal(sheet, {{"abc"}, {"def"}});
  sheet->Protect();
  int calls = 0;
  const auto upper = [&](std::string_view text, std::string& out) {
    ++calls;
    return Upper(text, out);
  };
  std::vector<std::uint8_t> kinds;
  EXPECT_THROW(Rewriter(sheet).RewriteTexts(Area{1, 1, 2, 1}, 1, upper, kAll, kinds), host::HostError);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ColumnTexts("A", 1, 2), (std::vector<std::string>{"abc", "def"}));
}

}  // namespace
}  // namespace tf::embedded
