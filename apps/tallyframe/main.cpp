// tallyframe: the command-line front end. Each subcommand is one small file; this file only
// finds the subcommand and makes sure no exception leaves the program.

#include <cstdio>
#include <exception>
#include <string>

#include "Commands.h"
#include "base/AllocatorSettings.h"
#include "hosts/embedded/io/ExitCleanup.h"

namespace tf::app {

namespace {
int RunHelp(const Args&);
}
int RunScriptCommand(const Args&);
int RunInfoCommand(const Args&);
int RunConvertCommand(const Args&);
int RunMenusCommand(const Args&);
int RunRunCommand(const Args&);
int RunCommandsCommand(const Args&);
int RunQuickStatsCommand(const Args&);

const std::vector<Subcommand>& Subcommands() {
  // Add a subcommand here and in its own Cmd*.cpp file.
  static const std::vector<Subcommand> table = {
      {"help", "list the subcommands", RunHelp},
      {"script", "run a VBScript-language script file", RunScriptCommand},
      {"info", "list the sheets, used ranges and column headers of a workbook file", RunInfoCommand},
      {"convert", "convert a workbook between .xlsx and .csv (tallyframe convert IN OUT)", RunConvertCommand},
      {"menus", "print the program's menus as a tree (tallyframe menus --help)", RunMenusCommand},
      {"run", "run a command on a workbook (tallyframe run --help)", RunRunCommand},
      {"commands", "list the commands with their help captions", RunCommandsCommand},
      {"quickstats", "print the quick statistics of a selection (tallyframe quickstats --help)", RunQuickStatsCommand},
  };
  return table;
}

namespace {
int RunHelp(const Args&) {
  std::printf("usage: tallyframe SUBCOMMAND [ARGS...]\n\nsubcommands:\n");
  for (const Subcommand& s : Subcommands()) std::printf("  %-12s %s\n", s.name, s.summary);
  return 0;
}
}  // namespace

}  // namespace tf::app

int main(int argc, char** argv) {
  using namespace tf::app;
  tf::KeepFreedMemoryForReuse();
  // Before anything takes Ctrl-C: a signal that ends the program removes the temporary file of
  // a save in progress and the lock of a workbook being changed first.
  tf::embedded::io::ExitCleanup::Install();
  if (argc < 2) {
    RunHelp({});
    return 2;
  }
  const std::string name = argv[1];
  Args args(argv + 2, argv + argc);
  for (const Subcommand& s : Subcommands()) {
    if (name == s.name) {
      try {
        return s.run(args);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "tallyframe %s: %s\n", name.c_str(), e.what());
        return 1;
      } catch (...) {
        std::fprintf(stderr, "tallyframe %s: unexpected failure\n", name.c_str());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "tallyframe: unknown subcommand \"%s\" (try \"tallyframe help\")\n", name.c_str());
  return 2;
}
