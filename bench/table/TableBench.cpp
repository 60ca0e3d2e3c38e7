// The table model on a sheet of 65,536 rows x 20 columns (numbers, dates, texts) in the
// embedded engine: building the schema (type detection), reading the whole table with dates as
// serials, sorting in place by three and by six keys, and writing 65,533 rows x 10 columns
// through the result writer. bench/table/run_peer.py runs this binary and pandas' sort_values
// on the same data (written by `tf_table_bench --csv FILE`) and prints the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/AllocatorSettings.h"
#include "base/DateSerial.h"
#include "base/Variant.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "table/clsSortColumns.h"
#include "table/clsWorksheetSchema.h"
#include "table/modXLWriter.h"

namespace {

constexpr std::int32_t kRows = 65536;  // the header and 65,535 data rows
constexpr std::int32_t kCols = 20;

// Column kinds: T text, N number with cents, I whole number, D date.
constexpr char kKinds[kCols + 1] = "TNDITNDITNDITNTNDTNI";

const char* const kWords[] = {"North", "south", "EAST", "West", "Central", "alpha", "Beta", "gamma", "Delta",
                              "epsilon", "Invoice", "receipt", "PAYMENT", "Credit", "debit", "Transfer",
                              "refund", "Fee", "Acme", "globex", "Initech", "umbrella", "Hooli", "Vandelay"};

// A small generator, so the C++ and pandas sides see exactly the same data.
struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 33);
  }
};

tf::Block MakeData() {
  tf::Block b(kRows, kCols);
  for (std::int32_t c = 1; c <= kCols; ++c) b(1, c) = tf::Variant(std::string(1, kKinds[c - 1]) + std::to_string(c));
  Lcg rng;
  for (std::int32_t r = 2; r <= kRows; ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      const std::uint32_t x = rng.Next();
      switch (kKinds[c - 1]) {
        case 'T':
          // Few distinct values in the first text columns, so later keys matter.
          b(r, c) = tf::Variant(std::string(kWords[x % 24]) + " " + std::to_string((x >> 8) % (c < 6 ? 3 : 500)));
          break;
        case 'N': b(r, c) = tf::Variant(static_cast<double>(x % 2000000) / 100.0 - 5000.0); break;
        case 'I': b(r, c) = tf::Variant(static_cast<double>(x % 40)); break;
        default: b(r, c) = tf::Variant::Date(43831.0 + static_cast<double>(x % 1500)); break;
      }
    }
  }
  return b;
}

// Texts as the sheet holds them (the writer's rule for texts that look like numbers is not
// needed: every text starts with a letter).
struct Workbook {
  std::shared_ptr<tf::embedded::EmbeddedApplication> app;
  tf::host::WorkbookPtr book;
  tf::host::WorksheetPtr sheet;
  tf::Block data;

  Workbook() {
    app = tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{});
    tf::gState().application = app.get();
    tf::gState().sDateFormat = "yyyy-mm-dd";
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Data");
    data = MakeData();
    Reset();
  }
  void Reset() { sheet->SetValues(tf::host::Area{1, 1, kRows, kCols}, data); }
};

Workbook& Shared() {
  static Workbook* w = new Workbook;
  return *w;
}

void BM_Init(benchmark::State& state) {
  Shared();  // the sheet the schema reads
  tf::clsWorksheetSchema schema;
  for (auto _ : state) {
    if (!schema.Init("", "", false, true)) state.SkipWithError("refused");
  }
  state.counters["columns"] = schema.ColumnCount();
}
BENCHMARK(BM_Init)->Unit(benchmark::kMicrosecond);

void BM_ValuesEx(benchmark::State& state) {
  Workbook& w = Shared();
  tf::clsWorksheetSchema schema;
  schema.Init("", "", false, true);
  for (auto _ : state) {
    tf::Block b = schema.ValuesEx();
    benchmark::DoNotOptimize(b.Cells().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows) * kCols);
  (void)w;
}
BENCHMARK(BM_ValuesEx)->Unit(benchmark::kMillisecond);

// The keys the pandas peer sorts by (see run_peer.py): columns by number, order 1 or 2.
void SortBy(benchmark::State& state, const std::vector<std::pair<int, int>>& keys) {
  Workbook& w = Shared();
  tf::clsWorksheetSchema schema;
  schema.Init("", "", false, true);
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    tf::clsSortColumns list;
    for (const auto& [col, order] : keys) list.Add(col, order);
    state.ResumeTiming();
    schema.Sort(list);
  }
  state.SetItemsProcessed(state.iterations() * (kRows - 1));
}

void BM_Sort3(benchmark::State& state) { SortBy(state, {{1, 1}, {4, 2}, {3, 1}}); }
// Elapsed time and the CPU time of every thread: a large sort moves its columns on two.
BENCHMARK(BM_Sort3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_Sort6(benchmark::State& state) { SortBy(state, {{1, 1}, {5, 1}, {4, 2}, {9, 1}, {3, 1}, {2, 2}}); }
BENCHMARK(BM_Sort6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_Writer(benchmark::State& state) {
  Workbook& w = Shared();
  constexpr std::int32_t kOut = 65533;
  constexpr std::int32_t kOutCols = 10;
  std::vector<tf::Variant> row(kOutCols);
  for (auto _ : state) {
    state.PauseTiming();
    tf::host::WorksheetPtr out = w.book->AddWorksheet();
    state.ResumeTiming();
    const int h = tf::modXLWriter::Init(1000, kOutCols, out, 1, 1);
    for (std::int32_t r = 1; r <= kOut; ++r) {
      for (std::int32_t c = 1; c <= kOutCols; ++c) row[static_cast<std::size_t>(c - 1)] = w.data(r + 1, c);
      tf::modXLWriter::WriteRow(h, r, row);
    }
    tf::modXLWriter::Finish(h);
    state.PauseTiming();
    out->Delete();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOut) * kOutCols);
}
BENCHMARK(BM_Writer)->Unit(benchmark::kMillisecond);

// The data as CSV for the pandas peer: dates as ISO days.
int WriteCsv(const char* path) {
  const tf::Block data = MakeData();
  std::ofstream out(path);
  for (std::int32_t r = 1; r <= kRows; ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      if (c > 1) out << ',';
      const tf::Variant& v = data(r, c);
      if (v.IsDate()) {
        const tf::DateParts d = tf::SplitSerial(v.Number());
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
        out << buf;
      } else if (v.IsString()) {
        out << v.Text();
      } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", v.Number());
        out << buf;
      }
    }
    out << '\n';
  }
  return out.good() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--csv") == 0) return WriteCsv(argv[2]);
  tf::KeepFreedMemoryForReuse();  // as the program does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
