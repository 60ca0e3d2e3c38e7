#pragma once
// The subcommands of the tallyframe program. Each lives in a file of its own (CmdInfo.cpp for
// "info" ...) with its usage text, and returns the process exit status (ExitStatus.h).

#include <string>
#include <vector>

#include "ExitStatus.h"

namespace tf::app {

using Args = std::vector<std::string>;  // the arguments after the subcommand's name

struct Subcommand {
  const char* name;
  const char* summary;  // one line for "tallyframe help"
  const char* usage;    // "tallyframe help NAME" and "tallyframe NAME --help"
  int (*run)(const Args& args);
  bool csvFlags = false;  // it opens a workbook file: its usage lists --decimal, --thousands, --dates
};

extern const Subcommand kHelpSubcommand;
extern const Subcommand kRunSubcommand;
extern const Subcommand kCommandsSubcommand;
extern const Subcommand kPrefsSubcommand;
extern const Subcommand kMenusSubcommand;
extern const Subcommand kQuickStatsSubcommand;
extern const Subcommand kInfoSubcommand;
extern const Subcommand kConvertSubcommand;
extern const Subcommand kScriptSubcommand;
extern const Subcommand kImportSubcommand;
extern const Subcommand kSourcesSubcommand;
extern const Subcommand kMacroSubcommand;
extern const Subcommand kMacrosSubcommand;
extern const Subcommand kRecordSubcommand;
extern const Subcommand kDrillSubcommand;
extern const Subcommand kPlanSubcommand;

// The table of subcommands, in the order "tallyframe help" lists them.
const std::vector<const Subcommand*>& Subcommands();
const Subcommand* FindSubcommand(const std::string& name);

// The subcommand's usage on standard output; kExitOk.
int PrintUsage(const Subcommand& command);
// "tallyframe NAME: problem" and the usage on standard error; kExitUsage.
int UsageError(const Subcommand& command, const std::string& problem);
// True when the arguments ask for the usage ("--help" or "-h" anywhere).
bool AsksForHelp(const Args& args);

}  // namespace tf::app
