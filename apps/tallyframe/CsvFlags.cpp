/*
 * Parses the .csv reading options one at a time from a subcommand's argument loop, changing a
 * CsvOptions in place and reporting a bad value through `problem`.
 */
#include "CsvFlags.h"

#include "base/Text.h"

namespace tf::app {

const char* const kCsvFlagsUsage =
    "  --decimal SEP    a .csv file's decimal separator, . or , (default: decided from its values)\n"
    "  --thousands SEP  its thousands separator: , . space or ' (default: the other of . and ,)\n"
    "  --dates ORDER    its dates' order, dmy or mdy (default: decided per column from its dates)\n";

// A true return with `problem` set means the flag was recognised but refused, and `i` may already
// be on its value.
bool TakeCsvFlag(const Args& args, std::size_t& i, embedded::io::CsvOptions& options, std::string& problem) {
  const std::string& flag = args[i];
  if (flag != "--decimal" && flag != "--thousands" && flag != "--dates") return false;
  if (i + 1 >= args.size()) {
    problem = flag + " needs a value";
    return true;
  }
  // `i` moves onto the value here, so the caller's loop step goes past it.
  const std::string value = args[++i];
  if (flag == "--dates") {
    // Compared in lower case, so DMY and Mdy are accepted too.
    const std::string order = ToLower(value);
    if (order == "dmy") {
      options.dates = embedded::io::DateOrder::DayFirst;
    } else if (order == "mdy") {
      options.dates = embedded::io::DateOrder::MonthFirst;
    } else {
      problem = "--dates " + value + ": the order must be dmy (day first) or mdy (month first)";
    }
    return true;
  }
  // Checked on a copy, so a rejected separator leaves `options` as it was.
  embedded::io::CsvOptions next = options;
  // "space" gives a blank and any single character stands for itself; an empty or longer value is
  // stored as '?' and left to CheckCsvOptions.
  const char sep = value == "space" ? ' ' : value.size() == 1 ? value[0] : '\0';
  (flag == "--decimal" ? next.decimal : next.thousands) = sep == '\0' ? '?' : sep;
  if (const std::string why = embedded::io::CheckCsvOptions(next); !why.empty()) {
    problem = flag + " " + value + ": " + why;
    return true;
  }
  options = next;
  return true;
}

}  // namespace tf::app
