// Costs every command pays: a trace-log call with logging off and on, a preference read, a
// message lookup. Each is measured beside a peer doing the bare minimum of the same job.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "addin/ProgramState.h"
#include "addin/TraceLog.h"
#include "addin/modPerUser.h"
#include "resources/clsLanguage.h"
#include "resources/Messages.h"

namespace {

std::string Scratch(const std::string& name) {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tf-prefs-bench-XXXXXX").string();
    std::string made = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
    static std::string toRemove = made;
    std::atexit([] {
      std::error_code ec;
      if (toRemove != "/tmp") std::filesystem::remove_all(toRemove, ec);
    });
    return made;
  }();
  return dir + "/" + name;
}

const std::string kMenu = "MainMenu";

void BM_LogOff(benchmark::State& state) {
  tf::gState().bLogging = false;
  for (auto _ : state) tf::Log({"Begin: clsMenu.Attach(", kMenu, ")"});
}
BENCHMARK(BM_LogOff);

// Peer: only building the message the call above would write.
void BM_BuildMessageOnly(benchmark::State& state) {
  for (auto _ : state) {
    std::string m = "Begin: clsMenu.Attach(" + kMenu + ")";
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_BuildMessageOnly);

// A "Begin:" line and its "End:" line, so the indentation stays level.
void BM_LogOn(benchmark::State& state) {
  tf::gState().bLogging = true;
  tf::gState().sLogFile = Scratch("TallyframeLog.txt");
  for (auto _ : state) {
    tf::Log({"Begin: clsMenu.Attach(", kMenu, ")"});
    tf::Log({"End: clsMenu.Attach(", kMenu, ")"});
  }
  tf::gState().bLogging = false;
}
BENCHMARK(BM_LogOn);

// Peer: appending two ready-made lines of the same length the same way (open, write, close).
void BM_RawAppendLines(benchmark::State& state) {
  const std::string file = Scratch("raw.txt");
  const std::string lines[2] = {"12/13/2026 1:07:40 AM .0001 Begin: clsMenu.Attach(MainMenu)\n",
                                "12/13/2026 1:07:40 AM .0001 End: clsMenu.Attach(MainMenu)\n"};
  for (auto _ : state) {
    for (const std::string& line : lines) {
      if (std::FILE* f = std::fopen(file.c_str(), "a")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
      }
    }
  }
}
BENCHMARK(BM_RawAppendLines);

void PreparePreferences() {
  static bool done = false;
  if (done) return;
  done = true;
  tf::modPerUser::UseStoreFiles(Scratch("user.ini"), Scratch("machine.ini"));
  for (int i = 0; i < 200; ++i) tf::modPerUser::SaveUserSetting("Dialog" + std::to_string(i % 20), "Key" + std::to_string(i), "v");
  tf::modPerUser::SaveUserSetting("Settings", "TagColumnName", "Tags");
}

void BM_GetUserSetting(benchmark::State& state) {
  PreparePreferences();
  for (auto _ : state) benchmark::DoNotOptimize(tf::modPerUser::TagColumnName());
}
BENCHMARK(BM_GetUserSetting);

// Peer: the one system call a cached read cannot avoid, to see that the file did not change.
void BM_StatOnly(benchmark::State& state) {
  PreparePreferences();
  const std::string file = Scratch("user.ini");
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(file.c_str(), &st));
}
BENCHMARK(BM_StatOnly);

void BM_MsgFrench(benchmark::State& state) {
  PreparePreferences();
  tf::gState().sProgramFolder = TF_BENCH_PROGRAM_FOLDER;
  static bool ok = tf::TheLanguage().Init(tf::LanguageDatabasePath(), "FR");
  if (!ok) state.SkipWithError("language database not found");
  for (auto _ : state) benchmark::DoNotOptimize(tf::Msg(2565, "There are no worksheets open"));
}
BENCHMARK(BM_MsgFrench);

}  // namespace
