#pragma once
// The driver manager's lists: the data sources (SQLDataSourcesW, first then next until it
// fails; at most 128 kept) and the installed drivers (SQLDriversW), each a name and a
// description. Failures give an empty list.

#include <string>
#include <vector>

namespace tf::odbc {

inline constexpr std::size_t kMaxDataSources = 128;

struct DataSourceEntry {
  std::string name;
  std::string description;
};

std::vector<DataSourceEntry> ListDataSources();
std::vector<DataSourceEntry> ListDrivers();

}  // namespace tf::odbc
