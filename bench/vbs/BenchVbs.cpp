// Google Benchmark timings of the engine on the benchmark programs, for tracking the engine's
// own speed from one change to the next (compare.sh times them against Python).

#include <benchmark/benchmark.h>

#include "BenchHost.h"

namespace {

void RunProgram(benchmark::State& state, const char* name) {
  using namespace tf::vbs;
  const std::string code = bench::ReadProgram(std::string(TF_VBS_PROGRAMS) + "/" + name + ".vbs");
  if (code.empty()) {
    state.SkipWithError("program file not found");
    return;
  }
  for (auto _ : state) {
    Value storage;
    Engine engine;
    engine.AddNamedObject("Host", bench::MakeHost(storage));
    if (!engine.Execute(code)) {
      state.SkipWithError(engine.LastError().description.c_str());
      return;
    }
  }
}

void BM_Fib(benchmark::State& s) { RunProgram(s, "fib"); }
void BM_Strings(benchmark::State& s) { RunProgram(s, "strings"); }
void BM_Arrays(benchmark::State& s) { RunProgram(s, "arrays"); }
void BM_Props(benchmark::State& s) { RunProgram(s, "props"); }

BENCHMARK(BM_Fib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Props)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
