// tallyframe sources [--help]
//
// Lists the ODBC data sources ("DSN=<name>" and their descriptions) and the installed drivers
// the driver manager knows, as the import dialog shows them under "Data Sources" and "Data
// Drivers". Exit status 0; 2 for a usage error.

#include <iostream>

#include "AppSession.h"
#include "Commands.h"
#include "import/DataSources.h"

namespace tf::app {

int RunSourcesCommand(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << "usage: tallyframe sources\n  lists the ODBC data sources and drivers (use one with "
                   "tallyframe import --dsn NAME or --connect \"DRIVER={name};...\")\n";
      return kExitOk;
    }
    std::cerr << "tallyframe sources: unknown argument " << a << "\n";
    return kExitUsage;
  }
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

}  // namespace tf::app
