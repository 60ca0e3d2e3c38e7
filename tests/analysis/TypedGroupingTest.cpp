// Summarize and Duplicates read their columns as typed arrays and group by equality classes.
// Checked against the values as GetValues reads them: the typed reads of the engine and of
// the fallback for other hosts, the classes against the commands' value comparison, and whole
// summaries (keys, totals, counts, every statistic) against the walk over Variants with
// CompareValues, VB addition and the host's MEDIAN and MODE.

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "AnalysisFixture.h"
#include "addin/host/TypedColumnReader.h"
#include "addin/host/Workbook.h"
#include "analysis/clsStats.h"
#include "analysis/clsSummarize.h"
#include "base/Compare.h"
#include "base/RandomGenerator.h"
#include "table/RowOrder.h"
#include "table/ValueClasses.h"
#include "table/clsWorksheetSchema.h"

namespace tf::test {
namespace {

Variant Err(ErrorCode code) { return Variant::Error(code); }

// Exactly the same value: type, and a number's bits (so -0 and 0 differ).
bool Same(const Variant& a, const Variant& b) {
  if (a.Type() != b.Type()) return false;
  if (a.IsNumber()) {
    const double x = a.Number(), y = b.Number();
    return std::memcmp(&x, &y, sizeof x) == 0;
  }
  return a == b;
}

// Values of every kind, with ties of case, blanks beside zeros, booleans beside -1 and 0, error
// values of several codes, numeric text, texts typed input would change, accents and dates.
std::vector<Variant> Pool() {
  return {Variant(),         Variant(0.0),       Variant(-0.0),        Variant(-1.0),          Variant(1.5),
          Variant(2.0),      Variant(true),      Variant(false),       Variant("a"),           Variant("A"),
          Variant("b"),      Variant("B "),      Variant(" b"),        Variant("é"),           Variant("E"),
          Variant("'10"),    Variant("'=1+1"),   Variant("'TRUE"),     Variant("x y"),         Err(ErrorCode::NA),
          Err(ErrorCode::Div0), Err(ErrorCode::Value), Variant::Date(45000.0), Variant(45000.0), Variant(1e300)};
}

class TypedGroupingTest : public AnalysisTest {
 protected:
  Block RandomBlock(RandomGenerator& rng, const std::vector<Variant>& pool, std::int32_t rows, std::int32_t cols) {
    Block b(rows, cols);
    for (Variant& v : b.Cells()) v = pool[static_cast<std::size_t>(rng.NextInteger(0, static_cast<std::int64_t>(pool.size()) - 1))];
    return b;
  }
};

TEST_F(TypedGroupingTest, TypedReadsGiveWhatGetValuesGives) {
  RandomGenerator rng(3);
  const Block data = RandomBlock(rng, Pool(), 400, 3);
  sheet->SetValues(host::Area{1, 1, 400, 3}, data);
  sheet->SetFormula(host::Area{1, 4, 400, 4}, "=IF(A1=\"a\",A1,B1)");  // formula results too
  sheet->SetValue(host::Area{402, 2, 402, 2}, Variant("below the others"));  // a column longer than the rest
  for (std::int32_t col = 1; col <= 5; ++col) {
    const Block want = sheet->GetValues(host::Area{1, col, 402, col});
    const TypedColumn direct = host::ReadTypedColumn(*sheet, col, 1, 402);
    const TypedColumn fallback = host::ReadTypedColumnAsValues(*sheet, col, 1, 402);
    ASSERT_EQ(direct.Size(), 402u);
    ASSERT_EQ(fallback.Size(), 402u);
    for (std::size_t i = 0; i < 402; ++i) {
      const Variant& cell = want(static_cast<std::int32_t>(i) + 1, 1);
      EXPECT_TRUE(Same(direct.ValueAt(i), cell)) << "column " << col << " row " << i + 1;
      EXPECT_TRUE(Same(fallback.ValueAt(i), cell)) << "column " << col << " row " << i + 1;
    }
    // Equal texts share one id, different texts have their own.
    std::vector<std::string> seen(direct.texts);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "column " << col;
  }
  // A part of a column.
  const TypedColumn part = host::ReadTypedColumn(*sheet, 2, 100, 110);
  for (std::size_t i = 0; i < part.Size(); ++i) {
    EXPECT_TRUE(Same(part.ValueAt(i), sheet->GetValues(host::Area{100 + static_cast<std::int32_t>(i), 2, 100 + static_cast<std::int32_t>(i), 2})(1, 1)));
  }
}

TEST_F(TypedGroupingTest, ClassesAreTheCommandsEquality) {
  const std::vector<Variant> pool = Pool();
  Block column(static_cast<std::int32_t>(pool.size()), 1);
  for (std::size_t i = 0; i < pool.size(); ++i) column(static_cast<std::int32_t>(i) + 1, 1) = pool[i];
  for (bool normalise : {false, true}) {
    const TypedColumn typed = TypedColumn::FromBlock(column, 1);
    const std::vector<std::uint32_t> classes = ValueClasses::Of(typed, normalise);
    for (std::size_t i = 0; i < pool.size(); ++i) {
      for (std::size_t j = 0; j < pool.size(); ++j) {
        EXPECT_EQ(classes[i] == classes[j], CompareValues(typed.ValueAt(i), typed.ValueAt(j), normalise) == 0)
            << i << " vs " << j << (normalise ? " normalised" : "");
      }
    }
  }
}

// The summary as the walk over Variants made it: rows in the order of RowOrder over the
// values, groups of neighbours that CompareValues finds equal, VB addition with errors left
// out, statistics value by value and MEDIAN / MODE of the host. Rows 2.. of the output block.
Block VariantSummary(const Block& keys, const Block& totals, bool sortFirst, const std::vector<bool>& descending,
                     const StatsSelection& selection, bool addTotals) {
  const std::int32_t n = keys.Rows(), K = keys.Cols(), T = totals.Cols();
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  if (sortFirst) {
    RowOrder o;
    for (std::int32_t k = 1; k <= K; ++k) o.AddKey(keys, k, descending[static_cast<std::size_t>(k - 1)]);
    order = o.Sorted();
  }
  auto key = [&](std::int32_t i, std::int32_t k) -> const Variant& { return keys(order[static_cast<std::size_t>(i)] + 1, k); };
  auto amount = [&](std::int32_t i, std::int32_t j) -> const Variant& { return totals(order[static_cast<std::size_t>(i)] + 1, j); };
  const int nStats = clsStats::SelectedCount(selection);
  std::vector<std::vector<Variant>> rows;
  std::vector<Variant> grand(static_cast<std::size_t>(T));
  auto finite = [](const Variant& v) { return v.IsNumber() && !std::isfinite(v.Number()) ? Variant::Error(ErrorCode::Num) : v; };
  std::int32_t i = 0;
  while (i < n) {
    std::int32_t end = i + 1;
    while (end < n) {
      bool same = true;
      for (std::int32_t k = 1; k <= K && same; ++k) same = CompareValues(key(end, k), key(end - 1, k)) == 0;
      if (!same) break;
      ++end;
    }
    std::vector<Variant> row;
    for (std::int32_t k = 1; k <= K; ++k) row.push_back(key(i, k));
    for (std::int32_t j = 1; j <= T; ++j) {
      Variant sum;
      for (std::int32_t r = i; r < end; ++r) {
        if (!amount(r, j).IsError()) sum = VariantAdd(sum, amount(r, j));
      }
      if (sum.IsEmpty()) sum = Variant(0.0);
      grand[static_cast<std::size_t>(j - 1)] = VariantAdd(grand[static_cast<std::size_t>(j - 1)], sum);
      row.push_back(finite(sum));
    }
    row.push_back(Variant(end - i));
    for (std::int32_t j = 1; j <= T && nStats > 0; ++j) {
      clsStats s;
      Block column(end - i, 1);
      for (std::int32_t r = i; r < end; ++r) {
        s.Add(amount(r, j));
        column(r - i + 1, 1) = amount(r, j);
      }
      s.Complete();
      s.MedianMode(column, 1);
      for (Variant& v : s.GetSelectedValues(selection)) row.push_back(std::move(v));
    }
    rows.push_back(std::move(row));
    i = end;
  }
  const auto width = static_cast<std::int32_t>(K + T + 1 + T * nStats);
  Block out(static_cast<std::int32_t>(rows.size()) + (addTotals ? 1 : 0), width);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) out(static_cast<std::int32_t>(r) + 1, static_cast<std::int32_t>(c) + 1) = rows[r][c];
  }
  if (addTotals) {
    out(out.Rows(), 1) = Variant("Totals");
    for (std::int32_t j = 1; j <= T; ++j) out(out.Rows(), K + j) = finite(grand[static_cast<std::size_t>(j - 1)]);
    out(out.Rows(), K + T + 1) = Variant(n);
  }
  return out;
}

TEST_F(TypedGroupingTest, SummariesAgreeWithTheWalkOverValues) {
  // Totals of every kind: numbers with ties for the mode, zeros, blanks, booleans, dates,
  // numeric and other text, error values, numbers whose sum overflows.
  const std::vector<Variant> amounts = {Variant(),     Variant(0.0),       Variant(-0.0),   Variant(2.5),    Variant(2.5),
                                        Variant(-7.0), Variant(1e308),     Variant(true),   Variant(false),  Variant("'12"),
                                        Variant("x"),  Err(ErrorCode::NA), Variant(3.0),    Variant(3.0),    Variant::Date(45000.0),
                                        Variant(0.1),  Variant(0.2),       Variant(-1e308), Variant(100.0),  Variant(4.0)};
  struct Case {
    const char* what;
    std::int32_t rows;
    std::int32_t keys;
    std::vector<bool> descending;
    bool sortFirst;
  };
  const Case cases[] = {
      {"small, one key", 40, 1, {false}, true},
      {"ties across two keys, descending", 300, 2, {true, false}, true},
      {"three keys", 1000, 3, {false, true, false}, true},
      {"sheet order: a key that comes back starts a group", 300, 2, {false, false}, false},
      {"large random: groups of about thirty rows", 20000, 2, {false, true}, true},
  };
  RandomGenerator rng(19);
  for (const Case& c : cases) {
    const std::int32_t T = 2;
    const Block keys = RandomBlock(rng, Pool(), c.rows, c.keys);
    const Block totals = RandomBlock(rng, amounts, c.rows, T);
    host::WorksheetPtr data = book->AddWorksheet();
    data->SetName("Data" + std::to_string(c.rows) + std::to_string(c.keys) + (c.sortFirst ? "s" : "u"));
    Block b(c.rows + 1, c.keys + T);
    for (std::int32_t col = 1; col <= c.keys + T; ++col) b(1, col) = Variant("H" + std::to_string(col));
    for (std::int32_t r = 1; r <= c.rows; ++r) {
      for (std::int32_t k = 1; k <= c.keys; ++k) b(r + 1, k) = keys(r, k);
      for (std::int32_t j = 1; j <= T; ++j) b(r + 1, c.keys + j) = totals(r, j);
    }
    data->SetValues(host::Area{1, 1, c.rows + 1, c.keys + T}, b);
    // The values as the sheet holds them (typed input turned "'12" into the text 12).
    const Block storedKeys = data->GetValues(host::Area{2, 1, c.rows + 1, c.keys});
    const Block storedTotals = data->GetValues(host::Area{2, c.keys + 1, c.rows + 1, c.keys + T});

    data->Activate();
    clsWorksheetSchema schema;
    ASSERT_TRUE(schema.Init("", data->Name(), false, true)) << c.what;
    clsSummarize s;
    for (std::int32_t k = 1; k <= c.keys; ++k) {
      s.Keys.Add(k, c.descending[static_cast<std::size_t>(k - 1)] ? clsSortColumns::kDescending : clsSortColumns::kAscending);
    }
    for (std::int32_t j = 1; j <= T; ++j) {
      s.Columns.Add(c.keys + j);
      s.Columns.SetTotals(j, true);
    }
    s.Selection = AllStats();
    s.Schema = &schema;
    s.OutputSheet = book->AddWorksheet();
    bool ok = false;
    s.Summarize(c.sortFirst, true, true, ok);
    ASSERT_TRUE(ok) << c.what;

    const Block want = VariantSummary(storedKeys, storedTotals, c.sortFirst, c.descending, AllStats(), true);
    const Block& got = s.Output();
    ASSERT_EQ(got.Rows(), want.Rows() + 1) << c.what;
    ASSERT_EQ(got.Cols(), want.Cols()) << c.what;
    int mismatches = 0;
    for (std::int32_t r = 1; r <= want.Rows() && mismatches < 10; ++r) {
      for (std::int32_t col = 1; col <= want.Cols(); ++col) {
        if (Same(got(r + 1, col), want(r, col))) continue;
        ++mismatches;
        ADD_FAILURE() << c.what << ": row " << r << " column " << col << " (" << got(1, col).Text() << "): got "
                      << ::testing::PrintToString(got(r + 1, col)) << ", want "
                      << ::testing::PrintToString(want(r, col));
      }
    }
    // The sheet holds the same values: texts were not read as numbers or formulas.
    const Block written = s.OutputSheet->GetValues(s.OutputArea());
    for (std::int32_t r = 2; r <= written.Rows(); ++r) {
      for (std::int32_t k = 1; k <= c.keys; ++k) {
        ASSERT_TRUE(Same(written(r, k), got(r, k)) || (got(r, k).IsString() && got(r, k).Text().empty() && written(r, k).IsEmpty()))
            << c.what << " row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace tf::test
