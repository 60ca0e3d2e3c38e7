// The query and join kernels at the sizes users bring: the fuzzy pairing of 10,000 x 10,000
// keys of 10 to 30 characters with a maximum difference of 6 (counter: pairs compared per
// second), the plain exact merge of the same tables, and query by example and by formula over
// 65,536 rows of the embedded engine. --csv DIR writes the data for the pandas peer
// (run_query_vs_pandas.py).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "addin/ProgramState.h"
#include "addin/host/Application.h"
#include "addin/host/Range.h"
#include "addin/host/Workbook.h"
#include "addin/host/Worksheet.h"
#include "base/RandomGenerator.h"
#include "hosts/embedded/EmbeddedApplication.h"
#include "hosts/embedded/formula/EmbeddedFormulaService.h"
#include "query/QueryByExample.h"
#include "query/clsMerge.h"
#include "query/frmQBF.h"
#include "table/clsWorksheetSchema.h"

namespace {

using namespace tf;

// Keys of 10-30 characters: company-like words, so that near keys exist.
MergeTable Keys(std::int32_t n, std::uint64_t seed) {
  RandomGenerator random(seed);
  static const char* const words[] = {"ACME", "GLOBEX", "INITECH", "HOOLI", "VANDELAY", "UMBRELLA", "WAYNE",
                                      "STARK", "TYRELL", "WONKA", "LTD", "INC", "LIMITED", "CORP", "SUPPLIES"};
  MergeTable t;
  t.values = Block(n + 1, 1);
  t.values(1, 1) = Variant("Name");
  for (std::int32_t r = 2; r <= n + 1; ++r) {
    std::string s;
    const std::size_t length = static_cast<std::size_t>(random.NextInteger(10, 30));
    while (s.size() < length) {
      s += words[random.NextInteger(0, 14)];
      if (random.NextInteger(0, 3) == 0) s += static_cast<char>('A' + random.NextInteger(0, 25));
      s += ' ';
    }
    s.resize(length);
    t.values(r, 1) = Variant(s);
  }
  t.keys = {1};
  t.columns = {1};
  return t;
}

void BM_FuzzyMatch10kBy10k(benchmark::State& state) {
  clsMerge merge;
  merge.Sheet1 = Keys(10000, 1);
  merge.Sheet2 = Keys(10000, 2);
  std::size_t pairs = 0;
  for (auto _ : state) {
    Block result;
    merge.FuzzyMatch(1, 6, 5, false, result);
    pairs = merge.Pairs().size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["pairs_per_second"] =
      benchmark::Counter(1e8 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pairs_found"] = static_cast<double>(pairs);
}
BENCHMARK(BM_FuzzyMatch10kBy10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExactMerge10kBy10k(benchmark::State& state) {
  clsMerge merge;
  merge.Sheet1 = Keys(10000, 1);
  merge.Sheet2 = Keys(10000, 1);
  for (int i = 0; i < 4; ++i) merge.SetOption(i, true);
  for (auto _ : state) benchmark::DoNotOptimize(merge.Merge());
  state.counters["rows"] = static_cast<double>(merge.Pairs().size());
}
BENCHMARK(BM_ExactMerge10kBy10k)->Unit(benchmark::kMillisecond);

// The exact merge through the group index, as the dialog runs it.
void BM_ExactMergeEX10kBy10k(benchmark::State& state) {
  clsMerge merge;
  merge.Sheet1 = Keys(10000, 1);
  merge.Sheet2 = Keys(10000, 1);
  for (int i = 0; i < 4; ++i) merge.SetOption(i, true);
  for (auto _ : state) benchmark::DoNotOptimize(merge.MergeEX());
  state.counters["rows"] = static_cast<double>(merge.Pairs().size());
}
BENCHMARK(BM_ExactMergeEX10kBy10k)->Unit(benchmark::kMillisecond);

// 65,536 rows: a text, a number and a date column.
Block SheetData() {
  RandomGenerator random(7);
  Block b(65537, 3);
  b(1, 1) = Variant("Vendor");
  b(1, 2) = Variant("Amount");
  b(1, 3) = Variant("Paid");
  static const char* const vendors[] = {"Acme Ltd", "acme", "BOLT CO", "Crane, Inc.", "delta"};
  for (std::int32_t r = 2; r <= 65537; ++r) {
    b(r, 1) = Variant(vendors[random.NextInteger(0, 4)]);
    b(r, 2) = Variant(static_cast<double>(random.NextInteger(-5000, 50000)) / 4.0);
    b(r, 3) = Variant::Date(static_cast<double>(random.NextInteger(44000, 46000)));
  }
  return b;
}

// A sheet of those rows in the embedded engine.
struct Sheet {
  Sheet() {
    embedded::EngineServices services;
    services.formulas = formula::MakeFormulaService;
    app = embedded::CreateEmbeddedApplication(services);
    gState().application = app.get();
    book = app->AddWorkbook();
    sheet = book->ActiveSheet();
    sheet->SetName("Data");
    sheet->Range("A1").Resize(65537, 3).SetValues(SheetData());
    schema.Init();
  }
  ~Sheet() { gState().application = nullptr; }
  std::shared_ptr<embedded::EmbeddedApplication> app;
  host::WorkbookPtr book;
  host::WorksheetPtr sheet;
  clsWorksheetSchema schema;
};

void BM_QueryByExample65536(benchmark::State& state) {
  Sheet s;
  clsQBE vendor;
  vendor.Column = 1;
  vendor.bItemsContaining = true;
  vendor.ItemsContaining = "acme,crane";
  vendor.bMixedCase = true;
  clsQBE amount;
  amount.Column = 2;
  amount.band = true;
  amount.bItemsGE = true;
  amount.ItemsGE = "100";
  amount.bItems0Trailing = true;
  amount.Items0Trailing = "1";
  clsQBE paid;
  paid.Column = 3;
  paid.bYearEquals = true;
  paid.YearEquals = 2023;
  QueryByExample query;
  query.Prepare(s.schema, {vendor, amount, paid}, {});
  for (auto _ : state) benchmark::DoNotOptimize(query.Run(s.schema));
  state.counters["selected"] = static_cast<double>(query.Selected());
}
BENCHMARK(BM_QueryByExample65536)->Unit(benchmark::kMillisecond);

void BM_QueryByFormula65536(benchmark::State& state) {
  Sheet s;
  std::string problem;
  std::vector<bool> flags;
  for (auto _ : state) {
    flags = frmQBF::EvaluateRows(s.schema, "=AND(B2>=100, tfLike(A2, \"[Aa]*\"))", problem);
    benchmark::DoNotOptimize(flags);
  }
  if (!problem.empty()) state.SkipWithError(problem.c_str());
  state.counters["selected"] = static_cast<double>(std::count(flags.begin(), flags.end(), true));
}
BENCHMARK(BM_QueryByFormula65536)->Unit(benchmark::kMillisecond);

// The benchmark's data as CSV files, for a peer to time the same work on the same values:
// keys1.csv and keys2.csv (the fuzzy tables; the exact merge joins keys1 with itself) and
// data.csv (the query sheet; dates as serial numbers).
bool WriteCsv(const std::string& folder) {
  const auto write = [&](const std::string& name, const Block& b, bool serialDates) {
    std::ofstream out(folder + "/" + name);
    for (std::int32_t r = 1; r <= b.Rows(); ++r) {
      for (std::int32_t c = 1; c <= b.Cols(); ++c) {
        if (c > 1) out << ',';
        const Variant& v = b(r, c);
        if (v.IsNumber() || (serialDates && v.IsDate())) {
          char buffer[40];
          std::snprintf(buffer, sizeof buffer, "%.17g", v.Number());
          out << buffer;
        } else {
          std::string text = v.Text();
          std::string quoted = "\"";
          for (char ch : text) {
            if (ch == '"') quoted += '"';
            quoted += ch;
          }
          out << quoted << '"';
        }
      }
      out << '\n';
    }
    return static_cast<bool>(out);
  };
  return write("keys1.csv", Keys(10000, 1).values, false) && write("keys2.csv", Keys(10000, 2).values, false) &&
         write("data.csv", SheetData(), true);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--csv") return WriteCsv(argv[i + 1]) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
