// The cell clean-up and conversion commands over a selection of 65,536 rows x 20 columns of
// the embedded engine (texts with runs of blanks, mixed case, accented letters and stray
// characters, numbers and dates), each run as the dispatcher runs it: the selection read in
// one block, each cell transformed, the changed cells written back, the number format set.
// Split Column cuts a text column of 65,536 rows into up to four words. run_peer.py runs this
// binary and the matching pandas string methods on the same data (written by
// `tf_transform_bench --csv FILE`) and prints the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/AllocatorSettings.h"
#include "base/DateSerial.h"
#include "base/Variant.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "transform/CellCommands.h"
#include "transform/frmSplitColumn.h"

namespace {

constexpr std::int32_t kRows = 65536;
constexpr std::int32_t kCols = 20;

// Column kinds: T text, N number, D date. Texts dominate: they are what the clean-up changes.
constexpr char kKinds[kCols + 1] = "TTTNTTDTTTNTTTDTTTNT";

const char* const kWords[] = {"North", "south", "EAST", "West", "Central", "alpha", "Beta", "gamma",
                              "Delta", "epsilon", "Invoice", "receipt", "PAYMENT", "Crédit", "débit", "Transfer",
                              "refund", "Fee", "Acme", "globex", "Initech", "Zürich", "Hooli", "Vandelay"};

// A small generator, so the C++ and pandas sides see exactly the same data.
struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  std::uint32_t Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(s >> 33);
  }
};

// "  North   alpha-12 Fee " and the like: leading, inner and trailing blank runs, a digit run,
// a stray hyphen, sometimes a tab.
std::string MakeText(Lcg& rng) {
  std::string t(rng.Next() % 3, ' ');
  const int words = 2 + static_cast<int>(rng.Next() % 3);
  for (int w = 0; w < words; ++w) {
    if (w > 0) t.append(1 + rng.Next() % 3, ' ');
    t += kWords[rng.Next() % 24];
    if (rng.Next() % 4 == 0) t += "-" + std::to_string(rng.Next() % 1000);
  }
  if (rng.Next() % 8 == 0) t += '\t';
  t.append(rng.Next() % 3, ' ');
  return t;
}

tf::Block MakeData() {
  tf::Block b(kRows, kCols);
  for (std::int32_t c = 1; c <= kCols; ++c) b(1, c) = tf::Variant(std::string(1, kKinds[c - 1]) + std::to_string(c));
  Lcg rng;
  for (std::int32_t r = 2; r <= kRows; ++r) {
    for (std::int32_t c = 1; c <= kCols; ++c) {
      switch (kKinds[c - 1]) {
        case 'T': b(r, c) = tf::Variant(MakeText(rng)); break;
        case 'N': b(r, c) = tf::Variant(static_cast<double>(rng.Next() % 2000000) / 100.0 - 5000.0); break;
        default: b(r, c) = tf::Variant::Date(43831.0 + static_cast<double>(rng.Next() % 1500)); break;
      }
    }
  }
  return b;
}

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
  // The data again, and nothing beyond it.
  void Reset() {
    sheet->ClearContents(sheet->UsedArea());
    sheet->SetValues(tf::host::Area{1, 1, kRows, kCols}, data);
    sheet->Range(tf::host::Area{1, 1, kRows, kCols}).SetNumberFormat("General");
  }
};

Workbook& Shared() {
  static Workbook* w = new Workbook;
  return *w;
}

void BM_CellCommand(benchmark::State& state, const char* command) {
  Workbook& w = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    w.sheet->Range(tf::host::Area{1, 1, kRows, kCols}).Select();
    state.ResumeTiming();
    if (!tf::RunCellCommand(command)) state.SkipWithError("the command did not finish");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows) * kCols);
}

// The floor under every command: the block read and written back unchanged, texts as texts.
void BM_ReadWriteOnly(benchmark::State& state) {
  Workbook& w = Shared();
  const tf::host::Area all{1, 1, kRows, kCols};
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    state.ResumeTiming();
    tf::Block b = w.sheet->GetValues(all);
    for (tf::Variant& v : b.Cells()) {
      if (v.IsString()) v = tf::Variant("'" + v.Text());
    }
    w.sheet->SetValues(all, b);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRows) * kCols);
}
BENCHMARK(BM_ReadWriteOnly)->Unit(benchmark::kMillisecond);

void BM_ReadOnly(benchmark::State& state) {
  Workbook& w = Shared();
  const tf::host::Area all{1, 1, kRows, kCols};
  for (auto _ : state) {
    tf::Block b = w.sheet->GetValues(all);
    benchmark::DoNotOptimize(b.Cells().data());
  }
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMillisecond);

#define TF_CELL_BENCH(name) BENCHMARK_CAPTURE(BM_CellCommand, name, #name)->Unit(benchmark::kMillisecond)
TF_CELL_BENCH(Ltrim);
TF_CELL_BENCH(Trim);
TF_CELL_BENCH(Alltrim);
TF_CELL_BENCH(RemoveSpaces);
TF_CELL_BENCH(ReplaceMultipleSpaces);
TF_CELL_BENCH(LowerCase);
TF_CELL_BENCH(UpperCase);
TF_CELL_BENCH(ProperCase);
TF_CELL_BENCH(RemoveNonPrintingChars);
TF_CELL_BENCH(RemoveNonAlphabetic);
TF_CELL_BENCH(RemoveNonNumeric);
TF_CELL_BENCH(RemoveNonAlphaNumeric);
TF_CELL_BENCH(ValuesToDate);
TF_CELL_BENCH(ValuesToNumbers);
TF_CELL_BENCH(ValuesToText);

// Split Column, column T1 into at most four words cut at blanks, as the dialog's Done does it
// (the schema read, the four columns created with their comments, the words written).
void BM_SplitWords(benchmark::State& state) {
  Workbook& w = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    w.Reset();
    auto form = std::make_shared<tf::frmSplitColumn>();
    if (!form->Initialize()) state.SkipWithError("the dialog did not open");
    form->Get("lstColumns").SetSelected(0, true);
    form->Get("chkWords").SetValue(tf::Variant(1));
    form->Get("txtWordMax").SetText("4");
    state.ResumeTiming();
    form->cmdDone_Click();
    state.PauseTiming();
    if (form->CreatedColumns().size() != 4) state.SkipWithError("the words were not written");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kRows - 1));
}
BENCHMARK(BM_SplitWords)->Unit(benchmark::kMillisecond);

// The data as CSV for the pandas peer: dates as ISO days, texts quoted.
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
        out << '"' << v.Text() << '"';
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
