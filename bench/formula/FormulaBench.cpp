// Formula engine benchmarks.
//
//   QueryByFormula/Evaluate   =AND(B2>100,LEFT(C2,1)="A") parsed once and evaluated for each of
//                             65,536 rows, its references moving with the row
//   QueryByFormula/HandWritten the same test coded directly against the same cells: the peer
//   QueryByFormula/Engine     the whole query step in the embedded engine: the formula written to
//                             a 65,536-row column (checked, stored once as a shared run,
//                             calculated) and the column's values read back
//   Recalc/Chain              A1 changes and 100,000 formulas A2=A1+1 ... recalculate in order
//   Recalc/ChainBuild/n       a chain of n formulas entered in shuffled order and calculated
//   Recalc/ChainEngine        the same through the engine, from writing A1 to the last result
//   Recalc/RunEngine          A1 changes and a filled column of 100,000 formulas =$A$1*2+B1
//                             that all read it recalculates, through the engine
//   Parse                     reading the query formula's text
//
// Rates are rows (or formula cells) per second in items_per_second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/Text.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/Calculator.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "hosts/embedded/formula/Evaluator.h"
#include "hosts/embedded/formula/Formula.h"

using namespace tf::formula;

namespace {

// Data rows; with the header in row 1 they occupy rows 2..kRows + 1.
constexpr std::int32_t kRows = 65536;
// Chain length in cells: A1 holds the value and A2..A(kChain) hold kChain - 1 formulas.
constexpr std::int32_t kChain = 100000;
// Parsed below with row 2, column 4 (D2) as its origin, so B2 and C2 stand for the evaluated row's
// own B and C cells.
const char* const kQuery = "=AND(B2>100,LEFT(C2,1)=\"A\")";

// Columns of cells in memory, as the engine keeps them: A row number, B an amount, C a name.
class Columns : public tf::formula::CalcHost {
 public:
  // cells_ is column-major: one vector per column, each with rows empty Variants.
  explicit Columns(std::int32_t rows, std::int32_t cols = 3) : rows_(rows), cells_(cols, std::vector<tf::Variant>(rows)) {}
  // Rows and columns count from 1, and there is no range test here, so callers must stay within
  // 1..rows and 1..cols.
  tf::Variant& At(std::int32_t row, std::int32_t col) { return cells_[col - 1][row - 1]; }
  // The sheet id is ignored, and a reference outside the grid reads as an empty Variant, as a
  // blank cell would.
  tf::Variant CellValue(int, std::int32_t row, std::int32_t col) const override {
    if (col < 1 || col > static_cast<std::int32_t>(cells_.size()) || row < 1 || row > rows_) return tf::Variant();
    return cells_[col - 1][row - 1];
  }
  // The extent is always the full grid, whatever the cells hold.
  tf::formula::CellExtent UsedExtent(int) const override { return {rows_, static_cast<std::int32_t>(cells_.size())}; }
  // Only "Sheet1", in any letter case, resolves (to sheet 0); any other name gives -1.
  int SheetId(std::string_view name) const override { return tf::EqualsNoCase(name, "Sheet1") ? 0 : -1; }
  // Results land in the same grid, so a later formula that reads this cell through CellValue sees
  // the stored value.
  void StoreResult(int, std::int32_t row, std::int32_t col, const tf::Variant& value) override { At(row, col) = value; }

 private:
  std::int32_t rows_;
  std::vector<std::vector<tf::Variant>> cells_;
};

// Four of the seven names (Apple, avocado, Apricot, Almond) begin with A or a.
const char* const kNames[] = {"Apple", "avocado", "Banana", "Cherry", "Apricot", "date", "Almond"};

Columns QueryData() {
  Columns data(kRows + 1);
  data.At(1, 1) = tf::Variant("Row");
  data.At(1, 2) = tf::Variant("Amount");
  data.At(1, 3) = tf::Variant("Name");
  for (std::int32_t r = 2; r <= kRows + 1; ++r) {
    data.At(r, 1) = tf::Variant(r);
    // Amounts fall in 0..249; for example, row 5 gives 185 and passes the > 100 test.
    data.At(r, 2) = tf::Variant((r * 37) % 250);
    // r % 7 cycles through the names, so the selected rows repeat with a period of 7 in the name
    // test.
    data.At(r, 3) = tf::Variant(kNames[r % 7]);
  }
  return data;
}

void QueryEvaluate(benchmark::State& state) {
  const Columns data = QueryData();
  tf::formula::ParseError error;
  // The parse error is not checked; the count and the engine comparison show a bad parse.
  const tf::formula::FormulaPtr f = tf::formula::Formula::Parse(kQuery, 2, 4, error);
  tf::formula::Evaluator evaluator(data);
  std::int64_t selected = 0;
  for (auto _ : state) {
    selected = 0;
    // Row r evaluated at column 4 shifts the relative references by r - 2 rows; the boolean result
    // adds 0 or 1.
    for (std::int32_t r = 2; r <= kRows + 1; ++r) selected += evaluator.Evaluate(f->Tree(), 0, r, 4).Bool();
    benchmark::DoNotOptimize(selected);
  }
  // The count from the last iteration, to set beside the hand-written peer's.
  state.counters["selected"] = static_cast<double>(selected);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(QueryEvaluate)->Name("QueryByFormula/Evaluate")->Unit(benchmark::kMillisecond);

void QueryHandWritten(benchmark::State& state) {
  const Columns data = QueryData();
  std::int64_t selected = 0;
  for (auto _ : state) {
    selected = 0;
    for (std::int32_t r = 2; r <= kRows + 1; ++r) {
      const tf::Variant amount = data.CellValue(0, r, 2);
      const tf::Variant name = data.CellValue(0, r, 3);
      const bool big = amount.IsNumber() && amount.Number() > 100;
      // Both 'A' and 'a' are accepted, because spreadsheet text comparison with = ignores letter
      // case.
      const bool a = name.IsString() && !name.Text().empty() && (name.Text()[0] == 'A' || name.Text()[0] == 'a');
      selected += big && a;
    }
    benchmark::DoNotOptimize(selected);
  }
  state.counters["selected"] = static_cast<double>(selected);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(QueryHandWritten)->Name("QueryByFormula/HandWritten")->Unit(benchmark::kMillisecond);

void QueryEngine(benchmark::State& state) {
  tf::embedded::EngineServices services;
  services.formulas = tf::formula::MakeFormulaService;
  auto app = tf::embedded::CreateEmbeddedApplication(services);
  auto book = app->AddWorkbook();
  auto sheet = book->ActiveSheet();
  const Columns data = QueryData();
  // The grid is copied cell by cell into a Block so that the whole table goes in with one
  // SetValues call.
  tf::Block block(kRows + 1, 3);
  for (std::int32_t r = 1; r <= kRows + 1; ++r)
    for (std::int32_t c = 1; c <= 3; ++c) block(r, c) = data.CellValue(0, r, c);
  sheet->Range("A1").Resize(kRows + 1, 3).SetValues(block);
  // D2 resized to kRows rows covers D2..D(kRows + 1), one result per data row.
  const tf::host::Range column = sheet->Range("D2").Resize(kRows, 1);
  for (auto _ : state) {
    column.SetFormula(kQuery);
    const tf::Block values = column.Values();
    // values(kRows, 1) is the last result, D(kRows + 1); anything but a boolean means the column
    // was not calculated.
    if (!values(kRows, 1).IsBoolean()) state.SkipWithError("no result");
    benchmark::DoNotOptimize(values);
    // Clearing is left out of the timing so that each iteration writes into an empty column.
    state.PauseTiming();
    column.ClearContents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(QueryEngine)->Name("QueryByFormula/Engine")->Unit(benchmark::kMillisecond);

void RecalcChain(benchmark::State& state) {
  Columns data(kChain, 1);
  tf::formula::Calculator calc(data);
  tf::formula::ParseError error;
  // One parsed formula, with origin A2, is shared by every chain cell; at row r it reads A(r - 1).
  const tf::formula::FormulaPtr next = tf::formula::Formula::Parse("=A1+1", 2, 1, error);
  for (std::int32_t r = 2; r <= kChain; ++r) calc.Set(0, r, 1, next);
  // A1 is set after the formulas are entered, so the first Recalculate gives A(r) = r.
  data.At(1, 1) = tf::Variant(1);
  calc.Recalculate();
  double start = 1;
  for (auto _ : state) {
    // The write goes straight into the grid, past the calculator, so the change has to be reported
    // for A1's dependents to be recalculated.
    data.At(1, 1) = tf::Variant(++start);
    calc.ValuesChanged(tf::formula::Area{0, 1, 1, 1, 1});
    calc.Recalculate();
  }
  // After the last iteration A1 holds start, so A(kChain) must hold start + kChain - 1; with start
  // = 2 that is 100001.
  if (data.At(kChain, 1).Number() != start + kChain - 1) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * (kChain - 1));
}
BENCHMARK(RecalcChain)->Name("Recalc/Chain")->Unit(benchmark::kMillisecond);

// Entering a chain of n formulas in shuffled order and calculating it all: the cost per
// formula must not grow with n.
void RecalcChainBuild(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  std::vector<std::int32_t> order;
  for (std::int32_t r = 2; r <= n; ++r) order.push_back(r);
  std::uint32_t seed = 7;
  // A Fisher-Yates shuffle driven by a 32-bit linear congruential generator with seed 7, done once
  // outside the timing, so every iteration and every run enters rows in the same order.
  for (std::size_t i = order.size(); i > 1; --i) {
    seed = seed * 1664525u + 1013904223u;
    std::swap(order[i - 1], order[seed % i]);
  }
  tf::formula::ParseError error;
  const tf::formula::FormulaPtr next = tf::formula::Formula::Parse("=A1+1", 2, 1, error);
  for (auto _ : state) {
    // A fresh grid and calculator in each iteration, so that the cost of entering the formulas is
    // timed along with the calculation.
    Columns data(n, 1);
    data.At(1, 1) = tf::Variant(1);
    tf::formula::Calculator calc(data);
    for (std::int32_t r : order) calc.Set(0, r, 1, next);
    calc.Recalculate();
    // With A1 = 1 each chain cell equals its row, so A(n) must be n.
    if (data.At(n, 1).Number() != n) state.SkipWithError("wrong result");
  }
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
// Three sizes that differ about tenfold; steady items_per_second across them shows the cost per
// formula does not grow with n.
BENCHMARK(RecalcChainBuild)->Name("Recalc/ChainBuild")->Arg(30000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

void RecalcChainEngine(benchmark::State& state) {
  tf::embedded::EngineServices services;
  services.formulas = tf::formula::MakeFormulaService;
  auto app = tf::embedded::CreateEmbeddedApplication(services);
  auto book = app->AddWorkbook();
  auto sheet = book->ActiveSheet();
  sheet->Range("A1").SetValue(tf::Variant(1));
  sheet->Range("A2").Resize(kChain - 1, 1).SetFormula("=A1+1");
  const tf::host::Range first = sheet->Range("A1");
  const tf::host::Range last = sheet->Range("A" + std::to_string(kChain));
  double start = 1;
  for (auto _ : state) {
    // Setting A1 through the engine recalculates its dependents; reading the last cell stays
    // inside the timing.
    first.SetValue(tf::Variant(++start));
    benchmark::DoNotOptimize(last.Value());
  }
  if (last.Value().Number() != start + kChain - 1) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * (kChain - 1));
}
BENCHMARK(RecalcChainEngine)->Name("Recalc/ChainEngine")->Unit(benchmark::kMillisecond);

void RecalcRunEngine(benchmark::State& state) {
  tf::embedded::EngineServices services;
  services.formulas = tf::formula::MakeFormulaService;
  auto app = tf::embedded::CreateEmbeddedApplication(services);
  auto book = app->AddWorkbook();
  auto sheet = book->ActiveSheet();
  tf::Block numbers(kChain, 1);
  for (std::int32_t r = 1; r <= kChain; ++r) numbers(r, 1) = tf::Variant(r);
  sheet->Range("B1").Resize(kChain, 1).SetValues(numbers);
  sheet->Range("A1").SetValue(tf::Variant(1));
  // The absolute $A$1 makes every formula in C depend on A1, while B1 moves with the row to B(r).
  sheet->Range("C1").Resize(kChain, 1).SetFormula("=$A$1*2+B1");
  const tf::host::Range first = sheet->Range("A1");
  const tf::host::Range last = sheet->Range("C" + std::to_string(kChain));
  double start = 1;
  for (auto _ : state) {
    first.SetValue(tf::Variant(++start));
    benchmark::DoNotOptimize(last.Value());
  }
  // C(kChain) = start * 2 + kChain; with start = 2 that is 100004.
  if (last.Value().Number() != start * 2 + kChain) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kChain);
}
BENCHMARK(RecalcRunEngine)->Name("Recalc/RunEngine")->Unit(benchmark::kMillisecond);

void Parse(benchmark::State& state) {
  tf::formula::ParseError error;
  // The parsed formula is released at once in each iteration, so each item is one parse of the
  // query text.
  for (auto _ : state) benchmark::DoNotOptimize(tf::formula::Formula::Parse(kQuery, 2, 4, error));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Parse)->Name("Parse");

}  // namespace
