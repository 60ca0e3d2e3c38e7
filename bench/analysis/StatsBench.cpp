// The statistics of 20 numeric columns x 65,533 data rows in the embedded engine:
//   BM_Stats27       the 27 statistics of every column, in process (schema, column reads,
//                    sums, deviations, the host's MEDIAN and MODE), as the Stats command
//                    computes them;
//   BM_StatsCommand  the whole Stats command: dialog, statistics, result sheet, formatting.
// run_stats_vs_pandas.py runs this binary and pandas on the same data and prints the ratios.
// The data also comes from here: --csv FILE writes it as CSV, --xlsx FILE as a workbook.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "base/AllocatorSettings.h"
#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/modPerUser.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "analysis/clsStats.h"
#include "analysis/frmStats.h"
#include "base/Variant.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "table/clsWorksheetSchema.h"

namespace {

constexpr std::int32_t kDataRows = 65533;  // the most rows a result may hold
constexpr std::int32_t kCols = 20;

// A small generator, so both sides see exactly the same data.
struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 33);
  }
};

// Amounts with cents between -10,000 and 10,000 (repeats occur, so MODE has an answer), every
// tenth column of whole numbers 0-999 (many repeats and zeros).
tf::Block MakeData() {
  tf::Block b(kDataRows + 1, kCols);
  for (std::int32_t c = 1; c <= kCols; ++c) b(1, c) = tf::Variant("Amount" + std::to_string(c));
  Lcg rng;
  for (std::int32_t r = 2; r <= kDataRows + 1; ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      const std::uint32_t x = rng.Next();
      b(r, c) = c % 10 == 0 ? tf::Variant(static_cast<double>(x % 1000))
                            : tf::Variant(static_cast<double>(x % 2000000) / 100.0 - 10000.0);
    }
  }
  return b;
}

struct Workbook {
  std::shared_ptr<tf::embedded::EmbeddedApplication> app;
  tf::host::WorkbookPtr book;
  tf::host::WorksheetPtr sheet;

  Workbook() {
    app = tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{});
    tf::gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Data");
    sheet->SetValues(tf::host::Area{1, 1, kDataRows + 1, kCols}, MakeData());
  }
};

Workbook& Shared() {
  static Workbook* w = new Workbook;
  return *w;
}

void BM_Stats27(benchmark::State& state) {
  Shared();
  double check = 0;
  for (auto _ : state) {
    tf::clsWorksheetSchema schema;
    if (!schema.Init("", "Data", false, true)) state.SkipWithError("refused");
    tf::clsStats stats;
    for (std::int32_t c = 1; c <= kCols; ++c) {
      stats.Clear();
      stats.ColumnStats(c, schema);
      const std::vector<tf::Variant> v = stats.Values();
      check += v[tf::kStatMedianValue - 1].Number();
    }
  }
  benchmark::DoNotOptimize(check);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDataRows) * kCols);
}
BENCHMARK(BM_Stats27)->Unit(benchmark::kMillisecond);

void BM_StatsCommand(benchmark::State& state) {
  Workbook& w = Shared();
  tf::modPerUser::UseStoreFiles("/dev/null/none", "/dev/null/none");  // default options, nothing stored
  for (auto _ : state) {
    w.sheet->Activate();
    auto form = std::make_shared<tf::frmStats>();
    form->Load();
    if (!form->Initialize()) state.SkipWithError("refused");
    form->Get("lstColumns").SelectAll(true);
    form->Get("chkColumnwise").SetValue(tf::Variant(0));
    form->Run("cmdDone");
    if (form->IsLoaded()) state.SkipWithError("the command refused");
    state.PauseTiming();
    form->Unload();
    w.book->ActiveSheet()->Delete();  // the result sheet
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDataRows) * kCols);
}
BENCHMARK(BM_StatsCommand)->Unit(benchmark::kMillisecond);

int WriteCsv(const char* path) {
  const tf::Block data = MakeData();
  std::ofstream out(path);
  for (std::int32_t r = 1; r <= data.Rows(); ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      if (c > 1) out << ',';
      const tf::Variant& v = data(r, c);
      if (v.IsString()) {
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

int WriteXlsx(const char* path) {
  tf::embedded::io::InstallFileLayer();
  auto app = tf::embedded::CreateEmbeddedApplication();
  tf::host::WorkbookPtr book = app->AddWorkbook();
  tf::host::WorksheetPtr sheet = book->ActiveSheet();
  sheet->SetName("Data");
  sheet->SetValues(tf::host::Area{1, 1, kDataRows + 1, kCols}, MakeData());
  try {
    book->SaveAs(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--csv") == 0) return WriteCsv(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--xlsx") == 0) return WriteXlsx(argv[2]);
  tf::KeepFreedMemoryForReuse();  // as the program does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
