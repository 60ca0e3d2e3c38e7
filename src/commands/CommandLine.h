#pragma once
// The command line every command arrives as: up to eight comma-separated fields, field 1 the
// command name, fields 2 to 8 its parameters ("FormatRows,Bold"), and the help caption that
// names the command's help page.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

inline constexpr std::size_t kMaxCommandFields = 8;

// Splits at each ","; with more than eight fields the eighth keeps the rest of the text,
// commas included. An empty line gives one empty field.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The help page of a caption: the caption without ".", " ", "&" and "/", in lower case, with
// ".html" ("Group Summary" gives "groupsummary.html").
std::string HelpTopicFor(std::string_view caption);

}  // namespace tf
