// Read and write speed of workbook files on a 65,536 x 20 sheet of numbers, dates and texts:
// cells per second in the "items_per_second" column. Targets: read >= 6 million cells per
// second, write >= 3 million.
//   build/<dir>/bench/io/io_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BenchBook.h"
#include "hosts/embedded/io/FileLayer.h"

namespace {

using tf::embedded::Book;
using tf::embedded::io::FileLayer;

std::string BenchFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tallyframe-io-bench-" + name)).string();
}

std::int64_t Cells(const Book& b) {
  const auto used = b.SheetAt(0).UsedArea();
  return used.CellCount();
}

void BM_WriteXlsx(benchmark::State& state) {
  const auto book = tf::bench::MakeBenchBook();
  const std::string path = BenchFile("write.xlsx");
  FileLayer files;
  for (auto _ : state) {
    const auto r = files.Save(*book, path, {});
    if (!r.ok) state.SkipWithError(r.message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * Cells(*book));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the file at `path` once an iteration, counting its cells; the file is removed after.
void ReadRepeatedly(benchmark::State& state, const std::string& path) {
  FileLayer files;
  std::int64_t cells = 0;
  for (auto _ : state) {
    Book book;
    const auto r = files.Load(path, book, {});
    if (!r.ok) state.SkipWithError(r.message.c_str());
    cells = Cells(book);
  }
  state.SetItemsProcessed(state.iterations() * cells);
  std::filesystem::remove(path);
}

// Reading a workbook as a spreadsheet program writes it (texts in a shared table).
void BM_ReadXlsx(benchmark::State& state) {
  const std::string path = BenchFile("read.xlsx");
  if (!tf::bench::WriteSharedTextWorkbook(path)) state.SkipWithError("the input could not be written");
  ReadRepeatedly(state, path);
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading a workbook our writer wrote (its texts shared once).
void BM_ReadOwnXlsx(benchmark::State& state) {
  const std::string path = BenchFile("own.xlsx");
  FileLayer().Save(*tf::bench::MakeBenchBook(), path, {});
  ReadRepeatedly(state, path);
}
BENCHMARK(BM_ReadOwnXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCsv(benchmark::State& state) {
  const auto book = tf::bench::MakeBenchBook();
  const std::string path = BenchFile("write.csv");
  FileLayer files;
  for (auto _ : state) files.Save(*book, path, {});
  state.SetItemsProcessed(state.iterations() * Cells(*book));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCsv(benchmark::State& state) {
  const std::string path = BenchFile("read.csv");
  FileLayer().Save(*tf::bench::MakeBenchBook(), path, {});
  ReadRepeatedly(state, path);
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sheet as a European system exports it: semicolons, decimal commas with dots between
// thousands ("12.345,67"), day-first dates ("31/12/2023"), so that the separators and the date
// order are decided from the file's values.
void BM_ReadCsvEuropean(benchmark::State& state) {
  const std::string path = BenchFile("european.csv");
  if (!tf::bench::WriteEuropeanCsv(path)) state.SkipWithError("the input could not be written");
  ReadRepeatedly(state, path);
}
BENCHMARK(BM_ReadCsvEuropean)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
