// The group commands on 65,536 data rows in the embedded engine:
//   BM_Summarize   Summarize by three keys (Region, Vendor, Year) with five total columns and
//                  five statistics of each per group (mean, median, sample deviation, minimum,
//                  maximum);
//   BM_Duplicates  Duplicates on three keys (Vendor, Year, Code), removing all but the first;
//   BM_Top10       the top 10 of Amount1 within each Vendor.
// Each as a whole command (dialog, working copy and sort, the walk, the result sheet and its
// formatting: fitting the columns measures every cell written), and as its engine alone
// (the *Engine benchmarks: working copy and sort, the walk and the result's cells).
// run_groups_vs_pandas.py runs this binary and pandas on the same data and prints the ratios.
// The data also comes from here: --csv FILE writes it as CSV, --xlsx FILE as a workbook.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "addin/modPerUser.h"
#include "analysis/clsDuplicates.h"
#include "analysis/clsStats.h"
#include "analysis/clsSummarize.h"
#include "analysis/clsTopItems.h"
#include "analysis/frmDuplicates.h"
#include "analysis/frmSummarize.h"
#include "analysis/frmTop10.h"
#include "base/AllocatorSettings.h"
#include "base/Variant.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/io/FileLayer.h"
#include "table/clsWorksheetSchema.h"

namespace {

constexpr std::int32_t kDataRows = 65536;
constexpr std::int32_t kCols = 10;
const char* const kHeaders[kCols] = {"Region", "Vendor", "Year", "Code", "Amount1",
                                     "Amount2", "Amount3", "Amount4", "Amount5", "Id"};

struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 33);
  }
};

// Eight regions, 400 vendors, six years, codes 0-99 (so that about a quarter of the rows repeat
// a vendor, year and code), amounts with cents, a row id.
tf::Block MakeData() {
  static const char* const regions[] = {"North", "South", "East", "West", "Central", "Coast", "Hills", "Islands"};
  tf::Block b(kDataRows + 1, kCols);
  for (std::int32_t c = 1; c <= kCols; ++c) b(1, c) = tf::Variant(kHeaders[c - 1]);
  Lcg rng;
  for (std::int32_t r = 2; r <= kDataRows + 1; ++r) {
    b(r, 1) = tf::Variant(regions[rng.Next() % 8]);
    b(r, 2) = tf::Variant("Vendor " + std::to_string(100 + rng.Next() % 400));
    b(r, 3) = tf::Variant(static_cast<double>(2019 + rng.Next() % 6));
    b(r, 4) = tf::Variant(static_cast<double>(rng.Next() % 100));
    for (std::int32_t c = 5; c <= 9; ++c) b(r, c) = tf::Variant(static_cast<double>(rng.Next() % 2000000) / 100.0 - 5000.0);
    b(r, 10) = tf::Variant(static_cast<double>(r - 1));
  }
  return b;
}

struct Workbook {
  std::shared_ptr<tf::embedded::EmbeddedApplication> app;
  tf::host::WorkbookPtr book;
  tf::host::WorksheetPtr sheet;
  std::filesystem::path prefs;

  Workbook() {
    app = tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{});
    tf::gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Data");
    sheet->SetValues(tf::host::Area{1, 1, kDataRows + 1, kCols}, MakeData());
    // Scratch preferences: default options, and the statistics chosen below.
    prefs = std::filesystem::temp_directory_path() / ("tf-group-bench-" + std::to_string(::getpid()) + ".ini");
    tf::modPerUser::UseStoreFiles(prefs.string(), "/dev/null/none");
  }
};

Workbook& Shared() {
  static Workbook* w = new Workbook;
  return *w;
}

// Runs a dialog's Done on the data sheet and deletes the result sheet outside the timing.
template <class F>
void RunCommand(benchmark::State& state, const std::function<std::shared_ptr<tf::Form>()>& make, F&& set) {
  Workbook& w = Shared();
  for (auto _ : state) {
    w.sheet->Activate();
    std::shared_ptr<tf::Form> form = make();
    form->Load();
    if (!form->Initialize()) state.SkipWithError("refused");
    set(*form);
    form->Run("cmdDone");
    if (form->IsLoaded()) state.SkipWithError("the command refused");
    state.PauseTiming();
    form->Unload();
    w.book->ActiveSheet()->Delete();  // the result sheet
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDataRows));
}

void BM_Summarize(benchmark::State& state) {
  RunCommand(state, [] { return std::make_shared<tf::frmSummarize>(); }, [](tf::Form& f) {
    f.Get("cmbPSortCol").SetText("Region");
    f.Get("cmbSSortCol").SetText("Vendor");
    f.Get("cmbTSortCol").SetText("Year");
    tf::Control& totals = f.Get("lstTotals");
    for (const char* name : {"Amount1", "Amount2", "Amount3", "Amount4", "Amount5"}) {
      totals.SetSelected(totals.FindItem(name), true);
    }
    f.Get("chkStats").SetValue(tf::Variant(1));
    f.Get("chkTotals").SetValue(tf::Variant(1));
  });
}

void BM_Duplicates(benchmark::State& state) {
  RunCommand(state, [] { return std::make_shared<tf::frmDuplicates>(); }, [](tf::Form& f) {
    f.Get("cmbPSortCol").SetText("Vendor");
    f.Get("cmbSSortCol").SetText("Year");
    f.Get("cmbTSortCol").SetText("Code");
    f.Get("Option1", 2).SetValue(tf::Variant(true));
  });
}

void BM_Top10(benchmark::State& state) {
  RunCommand(state, [] { return std::make_shared<tf::frmTop10>(); }, [](tf::Form& f) {
    f.Get("cmbTSortCol").SetText("Amount1");
    f.Get("cmbPSortCol").SetText("Vendor");
    f.Get("txtTop10").SetText("10");
  });
}

// The engines alone, on the same options, into a fresh sheet each time.
template <class F>
void RunEngine(benchmark::State& state, F&& run) {
  Workbook& w = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    w.sheet->Activate();
    tf::clsWorksheetSchema schema;
    if (!schema.Init("", "Data", false, true)) state.SkipWithError("refused");
    tf::host::WorksheetPtr out = w.book->AddWorksheet();
    w.sheet->Activate();
    state.ResumeTiming();
    if (!run(schema, out)) state.SkipWithError("the engine failed");
    state.PauseTiming();
    out->Delete();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDataRows));
}

void BM_SummarizeEngine(benchmark::State& state) {
  RunEngine(state, [](tf::clsWorksheetSchema& schema, const tf::host::WorksheetPtr& out) {
    tf::clsSummarize s;
    for (std::int32_t c : {1, 2, 3}) s.Keys.Add(c, tf::clsSortColumns::kAscending);
    for (std::int32_t c = 5; c <= 9; ++c) {
      s.Columns.Add(c);
      s.Columns.SetTotals(s.Columns.Count(), true);
    }
    s.Schema = &schema;
    s.OutputSheet = out;
    bool ok = false;
    s.Summarize(true, true, true, ok);
    return ok;
  });
}

void BM_DuplicatesEngine(benchmark::State& state) {
  RunEngine(state, [](tf::clsWorksheetSchema& schema, const tf::host::WorksheetPtr& out) {
    tf::clsDuplicates d;
    d.Source = &schema;
    for (std::int32_t c : {2, 3, 4}) d.Keys.Add(c, tf::clsSortColumns::kAscending);
    d.Action = tf::clsDuplicates::KeepFirst;
    d.OutputSheet = out;
    return d.Run();
  });
}

void BM_Top10Engine(benchmark::State& state) {
  RunEngine(state, [](tf::clsWorksheetSchema& schema, const tf::host::WorksheetPtr& out) {
    tf::clsTopItems t;
    t.Source = &schema;
    t.Groups.Add(2, tf::clsSortColumns::kAscending);
    t.ValueColumn = 5;
    t.Items = 10;
    t.OutputSheet = out;
    return t.Run();
  });
}

BENCHMARK(BM_SummarizeEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicatesEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Top10Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Summarize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Duplicates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Top10)->Unit(benchmark::kMillisecond);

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
  // The five statistics of the summaries: mean, median, sample deviation, minimum, maximum.
  tf::StatsSelection selection{};
  for (int i : {tf::kStatMeanValue, tf::kStatMedianValue, tf::kStatSampleStdDev, tf::kStatMinimumValue,
                tf::kStatMaximumValue}) {
    selection[static_cast<std::size_t>(i)] = true;
  }
  Shared();
  tf::clsStats::SaveSelectedValues(selection, "Summary");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(Shared().prefs);
  return 0;
}
