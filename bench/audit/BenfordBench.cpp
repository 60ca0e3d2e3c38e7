// Digital analysis on 65,533 data rows in the embedded engine, with every test checked
// (profile, the five digit tests, number duplication and the six subset tests):
//   BM_DigitalAnalysisOneSubset     the whole command with one subset (all rows);
//   BM_DigitalAnalysis1000Subsets   the whole command over 1,000 subsets of a key column (the
//                                   output stops at row 64,500, as the command does);
//   BM_DigitTestsEngine             the five digit tests and the duplicate list alone, on all
//                                   amounts.
// Each whole-command run includes reading the column, the tests, writing the blocks and
// formatting the sheet; the output sheet is deleted between iterations.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "addin/Form.h"
#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "audit/frmBenford.h"
#include "audit/modBenford.h"
#include "base/Block.h"
#include "hosts/embedded/EmbeddedApplication.h"

namespace {

constexpr std::int32_t kDataRows = 65533;

struct Lcg {
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  double Next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

struct Book {
  std::shared_ptr<tf::embedded::EmbeddedApplication> app;
  tf::host::WorkbookPtr book;
  tf::host::WorksheetPtr sheet;
  std::vector<double> amounts;
};

// Key (1,000 values), Vendor (50), Code (20) and Amount (spread over six decades, with cents).
Book& Data() {
  static Book data = [] {
    Book b;
    b.app = tf::embedded::CreateEmbeddedApplication(tf::embedded::EngineServices{});
    tf::gState().application = b.app.get();
    b.book = b.app->AddWorkbook();
    b.sheet = b.book->ActiveSheet();
    b.sheet->SetName("Data");
    tf::Block cells(kDataRows + 1, 4);
    cells(1, 1) = tf::Variant("Key");
    cells(1, 2) = tf::Variant("Vendor");
    cells(1, 3) = tf::Variant("Code");
    cells(1, 4) = tf::Variant("Amount");
    Lcg rng;
    for (std::int32_t r = 2; r <= kDataRows + 1; ++r) {
      const double amount = std::round(std::pow(10.0, 6.0 * rng.Next()) * 100.0) / 100.0;
      cells(r, 1) = tf::Variant(static_cast<double>(r % 1000));
      std::string vendor = "V";
      vendor += std::to_string(r % 50);  // appended: GCC 12 misreads "V" + std::string (-Wrestrict)
      cells(r, 2) = tf::Variant(vendor);
      cells(r, 3) = tf::Variant(static_cast<double>(r % 20));
      cells(r, 4) = tf::Variant(amount);
      b.amounts.push_back(amount);
    }
    b.sheet->SetValues(tf::host::Area{1, 1, kDataRows + 1, 4}, cells);
    return b;
  }();
  return data;
}

void RunCommand(benchmark::State& state, bool subsets) {
  Book& b = Data();
  for (auto _ : state) {
    b.sheet->Activate();
    auto form = std::make_shared<tf::frmBenford>();
    form->Load();
    if (!form->Initialize()) {
      state.SkipWithError("the dialog did not open");
      return;
    }
    form->Get("lstColumns").SetText("Amount");
    form->Get("chkProfile").SetValue(tf::Variant(1));
    form->Run("cmdChkAllDigital");
    form->Run("cmdChkAllSubset");
    form->Get("cmbPSortCol").SetText(subsets ? "Key" : "Code");
    for (int i = 0; i < 3; ++i) {
      form->Get("lstSSS", i).SetListIndex(i);
      form->Get("lstSSD", i).SetListIndex(i);
    }
    if (!subsets) {
      // One subset of every row: a constant key column.
      tf::Block same(kDataRows, 1);
      for (std::int32_t r = 1; r <= kDataRows; ++r) same(r, 1) = tf::Variant(1.0);
      b.sheet->SetValues(tf::host::Area{2, 3, kDataRows + 1, 3}, same);
    }
    form->Run("cmdDone");
    if (form->IsLoaded()) {
      state.SkipWithError("the command refused");
      return;
    }
    state.PauseTiming();
    const bool alerts = b.app->DisplayAlerts();
    b.app->SetDisplayAlerts(false);
    if (auto out = b.book->FindWorksheet("Digital Analysis For Data")) out->Delete();
    b.app->SetDisplayAlerts(alerts);
    state.ResumeTiming();
  }
}

void BM_DigitalAnalysisOneSubset(benchmark::State& state) { RunCommand(state, false); }
void BM_DigitalAnalysis1000Subsets(benchmark::State& state) { RunCommand(state, true); }

void BM_DigitTestsEngine(benchmark::State& state) {
  const std::vector<double>& amounts = Data().amounts;
  for (auto _ : state) {
    double sum = 0;
    for (int t = 0; t < 5; ++t) {
      sum += tf::modBenford::RunDigitTest(static_cast<tf::modBenford::DigitTest>(t), amounts).mad;
    }
    const auto list = tf::modBenford::BuildDuplicateList(amounts);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(list.records.size());
  }
}

BENCHMARK(BM_DigitalAnalysisOneSubset)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DigitalAnalysis1000Subsets)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DigitTestsEngine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
