// vbs_time PROGRAM.vbs : runs one benchmark program in the script engine and prints the seconds
// it took (compiling and running) and the value of its variable Result.

#include <chrono>
#include <cstdio>

#include "BenchHost.h"
#include "script/vbs/Coerce.h"

int main(int argc, char** argv) {
  using namespace tf::vbs;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vbs_time PROGRAM.vbs\n");
    return 2;
  }
  std::string code = bench::ReadProgram(argv[1]);
  if (code.empty()) {
    std::fprintf(stderr, "vbs_time: cannot read %s\n", argv[1]);
    return 3;
  }
  Value storage;
  Engine engine;
  engine.AddNamedObject("Host", bench::MakeHost(storage));
  const auto start = std::chrono::steady_clock::now();
  const bool ok = engine.Execute(code);
  const auto stop = std::chrono::steady_clock::now();
  if (!ok) {
    std::fprintf(stderr, "%s\n", engine.LastError().Report("\n").c_str());
    return 1;
  }
  Value result;
  engine.GetVariable("Result", result);
  std::printf("%.6f %s\n", std::chrono::duration<double>(stop - start).count(), ToUtf8(ToText(result)).c_str());
  return 0;
}
