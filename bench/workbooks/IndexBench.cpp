// The worksheet index of a workbook of 50 sheets, each 500 rows x 12 columns of numbers, texts
// and formulas (IF, nested IF, SUM with + and -) and a few comments; the index is written with
// every measure, the summary block and the comments list. The preferences are a scratch file,
// never the user's.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "addin/ProgramState.h"
#include "addin/ScriptedUi.h"
#include "addin/host/Application.h"
#include "base/Block.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "workbooks/index/modWorksheetIndex.h"

namespace {

constexpr int kSheets = 50;
constexpr int kRows = 500;

void Fill(const tf::host::WorksheetPtr& s) {
  using tf::host::Area;
  tf::Block block(kRows, 8);
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= 8; ++c) {
      block(r, c) = c % 3 == 1 ? tf::Variant("item " + std::to_string(r * c)) : tf::Variant(r * 1.5 + c);
    }
  }
  s->SetValues(Area{1, 1, kRows, 8}, block);
  for (int r = 1; r <= kRows; ++r) {
    const std::string row = std::to_string(r);
    s->SetFormula(Area::Cell(r, 9), "=IF(B" + row + ">10,IF(C" + row + ">20,1,2),3)");
    s->SetFormula(Area::Cell(r, 10), "=SUM(B" + row + ":H" + row + ")-B" + row);
    s->SetFormula(Area::Cell(r, 11), "=B" + row + "+C" + row);
    s->SetFormula(Area::Cell(r, 12), "=I" + row + "*2");
  }
  s->SetComment(3, 2, "checked");
  s->SetComment(40, 5, "ask the vendor");
}

struct Scratch {
  Scratch() {
    ::setenv("TALLYFRAME_CONFIG", prefs.c_str(), 1);
    services.formulas = tf::formula::MakeFormulaService;
  }
  ~Scratch() {
    tf::gState().application = nullptr;
    std::filesystem::remove(prefs);
  }
  const std::string prefs = (std::filesystem::temp_directory_path() / "tf-index-bench.ini").string();
  tf::ScriptedUi ui;
  tf::ScriptedUi::Scope scope{ui};
  tf::embedded::EngineServices services;
};

// A workbook of kSheets filled sheets, its first sheet active.
tf::host::WorkbookPtr MakeBook(tf::embedded::EmbeddedApplication& app) {
  tf::host::WorkbookPtr book = app.AddWorkbook();
  tf::host::WorksheetPtr first = book->ActiveSheet();
  first->SetName("S1");
  Fill(first);
  for (int i = 2; i <= kSheets; ++i) {
    tf::host::WorksheetPtr s = book->AddWorksheet();
    s->SetName("S" + std::to_string(i));
    Fill(s);
  }
  first->Activate();
  return book;
}

// The first index of a workbook: the sheet "Index" is made.
void BM_WorksheetIndex50SheetsFirst(benchmark::State& state) {
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = tf::embedded::CreateEmbeddedApplication(scratch.services);
    tf::gState().application = app.get();
    tf::host::WorkbookPtr book = MakeBook(*app);
    state.ResumeTiming();
    if (!tf::WorksheetIndex(std::string())) state.SkipWithError("the index was not written");
    state.PauseTiming();
    tf::gState().application = nullptr;
    book.reset();
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WorksheetIndex50SheetsFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

// Indexing again: "Index" is reused, its cells cleared first.
void BM_WorksheetIndex50SheetsAgain(benchmark::State& state) {
  Scratch scratch;
  auto app = tf::embedded::CreateEmbeddedApplication(scratch.services);
  tf::gState().application = app.get();
  tf::host::WorkbookPtr book = MakeBook(*app);
  if (!tf::WorksheetIndex(std::string())) state.SkipWithError("the index was not written");
  for (auto _ : state) {
    book->WorksheetAt(1)->Activate();
    if (!tf::WorksheetIndex(std::string())) state.SkipWithError("the index was not written");
  }
}
BENCHMARK(BM_WorksheetIndex50SheetsAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
