// tallyframe: the command-line front end. Each subcommand is one small file with its usage;
// this file finds the subcommand, answers "tallyframe --help" and makes sure no exception
// leaves the program.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "Commands.h"
#include "CsvFlags.h"
#include "base/AllocatorSettings.h"
#include "hosts/embedded/io/ExitCleanup.h"

namespace tf::app {

namespace {

int RunHelp(const Args& args);

const char* const kHelpUsage =
    "usage: tallyframe help [SUBCOMMAND]\n"
    "  Lists the subcommands, or shows how to use one (the same as tallyframe SUBCOMMAND --help).\n";

std::string Overview() {
  std::string text =
      "usage: tallyframe SUBCOMMAND [ARGS...]\n"
      "\n"
      "Runs Tallyframe's commands on .xlsx and .csv workbooks.\n"
      "\n"
      "subcommands:\n";
  for (const Subcommand* s : Subcommands()) {
    std::string name = s->name;
    // Each name is padded to twelve columns, with at least one blank: "help" gets eight, a name of
    // twelve or more letters just one, so the summaries line up.
    text += "  " + name + std::string(name.size() < 12 ? 12 - name.size() : 1, ' ') + s->summary + "\n";
  }
  text +=
      "\n"
      "tallyframe help SUBCOMMAND (or tallyframe SUBCOMMAND --help) shows how to use one;\n"
      "tallyframe run BOOK COMMAND --help describes a command without running it.\n"
      "Settings: tallyframe prefs path; see the README for the folders and their variables.\n";
  text += kExitStatusHelp;
  return text;
}

int RunHelp(const Args& args) {
  if (args.empty()) {
    std::cout << Overview();
    return kExitOk;
  }
  // One argument other than a help flag names the subcommand to describe; an unknown name shows
  // the overview on standard error with the usage status.
  if (args.size() == 1 && args[0] != "--help" && args[0] != "-h") {
    if (const Subcommand* s = FindSubcommand(args[0])) return PrintUsage(*s);
    std::cerr << "tallyframe help: there is no subcommand \"" << args[0] << "\"\n\n" << Overview();
    return kExitUsage;
  }
  // "help --help" shows help's own usage; two or more arguments are a usage error.
  if (args.size() == 1) return PrintUsage(kHelpSubcommand);
  return UsageError(kHelpSubcommand, "name one subcommand");
}

}  // namespace

const Subcommand kHelpSubcommand = {"help", "list the subcommands, or show how to use one", kHelpUsage, RunHelp};

// Built on the first call and shared by FindSubcommand and the overview.
const std::vector<const Subcommand*>& Subcommands() {
  // Add a subcommand here and in its own Cmd*.cpp file.
  static const std::vector<const Subcommand*> table = {
      &kHelpSubcommand, &kRunSubcommand, &kCommandsSubcommand, &kPrefsSubcommand, &kMenusSubcommand,
      &kQuickStatsSubcommand, &kDrillSubcommand, &kInfoSubcommand, &kConvertSubcommand, &kScriptSubcommand,
      &kImportSubcommand, &kSourcesSubcommand,
      &kMacroSubcommand, &kMacrosSubcommand, &kRecordSubcommand, &kPlanSubcommand,
  };
  return table;
}

// Exact, case-sensitive match on the name; null when none matches, which callers report
// themselves.
const Subcommand* FindSubcommand(const std::string& name) {
  for (const Subcommand* s : Subcommands()) {
    if (name == s->name) return s;
  }
  return nullptr;
}

int PrintUsage(const Subcommand& command) {
  // Subcommands with csvFlags get the .csv option lines between their own text and the exit
  // statuses.
  std::cout << command.usage << (command.csvFlags ? kCsvFlagsUsage : "") << kExitStatusHelp;
  return kExitOk;
}

int UsageError(const Subcommand& command, const std::string& problem) {
  // Same text as PrintUsage, but on standard error after the problem line, and with the usage
  // status.
  std::cerr << "tallyframe " << command.name << ": " << problem << "\n"
            << command.usage << (command.csvFlags ? kCsvFlagsUsage : "") << kExitStatusHelp;
  return kExitUsage;
}

bool AsksForHelp(const Args& args) {
  // A help flag counts at any position, even where another option expects a value.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

}  // namespace tf::app

int main(int argc, char** argv) {
  using namespace tf::app;
  tf::KeepFreedMemoryForReuse();
  // Before anything takes Ctrl-C: a signal that ends the program removes the temporary file of
  // a save in progress and the lock of a workbook being changed first.
  tf::embedded::io::ExitCleanup::Install();
  // Without a subcommand the overview goes to standard error, since that counts as a usage error.
  if (argc < 2) {
    std::cerr << Overview();
    return kExitUsage;
  }
  const std::string name = argv[1];
  // Args holds only what follows the subcommand's name.
  Args args(argv + 2, argv + argc);
  // Only as the first argument; "tallyframe --help" is the same as "tallyframe help".
  if (name == "--help" || name == "-h") return RunHelp({});
  const Subcommand* s = FindSubcommand(name);
  if (!s) {
    std::fprintf(stderr, "tallyframe: unknown subcommand \"%s\" (tallyframe --help lists them)\n", name.c_str());
    return kExitUsage;
  }
  // Any exception from a subcommand ends here as one line naming the subcommand, with exit status
  // 1, so none leaves main.
  try {
    return s->run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tallyframe %s: %s\n", name.c_str(), e.what());
    return kExitRefused;
  } catch (...) {
    std::fprintf(stderr, "tallyframe %s: unexpected failure\n", name.c_str());
    return kExitRefused;
  }
}
