// tallyframe sources [--help]
//
// Lists the ODBC data sources ("DSN=<name>" and their descriptions) and the installed drivers
// the driver manager knows, as the import dialog shows them under "Data Sources" and "Data
// Drivers".

#include <iostream>

#include "Commands.h"
#include "import/DataSources.h"

namespace tf::app {

namespace {

const char* const kUsage =
    "usage: tallyframe sources\n"
    "  Lists the ODBC data sources and drivers; use one with tallyframe import --dsn NAME or\n"
    "  --connect \"DRIVER={name};...\". ODBCINI and ODBCSYSINI name other lists than the system's.\n";

int RunSources(const Args& args) {
  if (AsksForHelp(args)) return PrintUsage(kSourcesSubcommand);
  if (!args.empty()) return UsageError(kSourcesSubcommand, "unknown argument " + args[0]);
  std::cout << "Data Sources\n";
  const auto sources = odbc::ListDataSources();
  if (sources.empty()) std::cout << "  (none)\n";
  for (const odbc::DataSourceEntry& s : sources) {
    std::cout << "  DSN=" << s.name;
    if (!s.description.empty()) std::cout << "  " << s.description;
    std::cout << '\n';
  }
  std::cout << "Data Drivers\n";
  const auto drivers = odbc::ListDrivers();
  if (drivers.empty()) std::cout << "  (none)\n";
  for (const odbc::DataSourceEntry& d : drivers) std::cout << "  DRIVER={" << d.name << "}\n";
  return kExitOk;
}

}  // namespace

const Subcommand kSourcesSubcommand = {"sources", "list the ODBC data sources and drivers", kUsage, RunSources};

}  // namespace tf::app
