// Benchmarks of the embedded engine: block read and write of a 65,536 x 20 table of numbers,
// dates and short texts (cells per second), the stable three-key sort of the same table
// (compared with pandas by run_sort_vs_pandas.sh), and the memory of a 1,000,000-cell sheet.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "BenchData.h"
#include "addin/host/Range.h"
#include "hosts/embedded/Book.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/EmbeddedWorksheet.h"

namespace {

using tf::Block;
using tf::Variant;

struct Engine {
  Engine() : app(tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{})) {
    sheet = app->AddWorkbook()->ActiveSheet();
  }
  std::shared_ptr<tf::embedded::EmbeddedApplication> app;
  tf::host::WorksheetPtr sheet;
};

const Block& Table() {
  static const Block table = tf::bench::MakeBenchTable();
  return table;
}

void BM_BlockWrite(benchmark::State& state) {
  Engine e;
  const Block& table = Table();
  const tf::host::Range range = e.sheet->Range(1, 1, table.Rows(), table.Cols());
  for (auto _ : state) range.SetValues(table);
  state.SetItemsProcessed(state.iterations() * table.Rows() * table.Cols());
}
BENCHMARK(BM_BlockWrite)->Unit(benchmark::kMillisecond);

void BM_BlockRead(benchmark::State& state) {
  Engine e;
  const Block& table = Table();
  const tf::host::Range range = e.sheet->Range(1, 1, table.Rows(), table.Cols());
  range.SetValues(table);
  for (auto _ : state) {
    Block values = range.Values();
    benchmark::DoNotOptimize(values.Cells().data());
  }
  state.SetItemsProcessed(state.iterations() * table.Rows() * table.Cols());
}
BENCHMARK(BM_BlockRead)->Unit(benchmark::kMillisecond);

// Region ascending, number descending, code ascending; no header (the same rows pandas sorts).
void BM_SortThreeKeys(benchmark::State& state) {
  Engine e;
  const Block& table = Table();
  const tf::host::Range range = e.sheet->Range(1, 1, table.Rows(), table.Cols());
  tf::host::SortSpec spec;
  spec.keys = {{1, tf::host::SortOrder::Ascending}, {2, tf::host::SortOrder::Descending}, {3, tf::host::SortOrder::Ascending}};
  spec.header = tf::host::SortHeader::No;
  for (auto _ : state) {
    state.PauseTiming();
    range.SetValues(table);
    state.ResumeTiming();
    range.Sort(spec);
  }
  state.SetItemsProcessed(state.iterations() * table.Rows());
}
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond);

// AutoFit of every column of the table (output formatting fits each column of a result sheet).
void BM_AutoFitColumns(benchmark::State& state) {
  Engine e;
  const Block& table = Table();
  e.sheet->Range(1, 1, table.Rows(), table.Cols()).SetValues(table);
  const tf::host::Range columns = e.sheet->Columns(1, table.Cols());
  for (auto _ : state) columns.AutoFitColumns();
  state.SetItemsProcessed(state.iterations() * table.Rows() * table.Cols());
}
BENCHMARK(BM_AutoFitColumns)->Unit(benchmark::kMillisecond);

// A sheet of 1,000,000 cells (50,000 rows x 20 columns), numbers and short texts in turn.
// Argument 0: every text distinct (the worst case for the string pool); otherwise the texts
// repeat with that many distinct values. Counters: heap bytes per cell (malloc's in-use and
// mapped bytes before and after, the input blocks freed) and the model's own count.
void BM_MemoryPerCell(benchmark::State& state) {
  const std::int64_t distinct = state.range(0);
  constexpr std::int32_t kRows = 50000, kCols = 20;
  double heapPerCell = 0.0, modelPerCell = 0.0;
  for (auto _ : state) {
    Engine e;
    const struct mallinfo2 m0 = mallinfo2();
    const std::size_t before = m0.uordblks + m0.hblkhd;
    for (std::int32_t c = 1; c <= kCols; ++c) {
      Block column(kRows, 1);
      for (std::int32_t r = 1; r <= kRows; ++r) {
        if (c % 2 == 1) column(r, 1) = Variant(r * 0.25 + c);
        else column(r, 1) = Variant("item" + std::to_string(distinct == 0 ? r * kCols + c : (r * kCols + c) % distinct));
      }
      e.sheet->Range(1, c, kRows, c).SetValues(column);
    }
    const struct mallinfo2 m1 = mallinfo2();
    const std::size_t after = m1.uordblks + m1.hblkhd;
    const auto& model = dynamic_cast<tf::embedded::EmbeddedWorksheet&>(*e.sheet).Model();
    heapPerCell = static_cast<double>(after - before) / (kRows * kCols);
    modelPerCell = static_cast<double>(model.MemoryBytes() + model.Parent().strings.MemoryBytes()) / (kRows * kCols);
  }
  state.counters["heap_bytes_per_cell"] = heapPerCell;
  state.counters["model_bytes_per_cell"] = modelPerCell;
}
BENCHMARK(BM_MemoryPerCell)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
