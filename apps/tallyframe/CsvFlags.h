#pragma once
// The options that say how a .csv (.tsv, .txt) named on the command line is read, for every
// subcommand that opens one: --decimal SEP, --thousands SEP, --dates dmy|mdy. Without them the
// file's own values decide.

#include <cstddef>
#include <string>

#include "Commands.h"
#include "hosts/embedded/io/CsvOptions.h"

namespace tf::app {

// The usage lines of the options.
extern const char* const kCsvFlagsUsage;

// Takes args[i] and its value when it is one of the options (i then at the value); false when
// it is another argument. A missing or wrong value sets `problem`, naming the valid choices.
bool TakeCsvFlag(const Args& args, std::size_t& i, embedded::io::CsvOptions& options, std::string& problem);

}  // namespace tf::app
