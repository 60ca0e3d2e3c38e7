#pragma once
// The subcommands of the tallyframe program. Each lives in a file of its own (CmdInfo.cpp for
// "info" ...) and returns the process exit status: 0 success, 1 refused or failed, 2 usage
// error, 3 file error.

#include <string>
#include <vector>

namespace tf::app {

using Args = std::vector<std::string>;  // the arguments after the subcommand's name

struct Subcommand {
  const char* name;
  const char* summary;  // one line for "tallyframe help"
  int (*run)(const Args& args);
};

// The table of subcommands, in the order "tallyframe help" lists them.
const std::vector<Subcommand>& Subcommands();

}  // namespace tf::app
