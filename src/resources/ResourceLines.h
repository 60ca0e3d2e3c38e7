#pragma once
// Line rules shared by the resource loader and its sections.

#include <string>
#include <string_view>
#include <vector>

namespace tf {

// A line that is blank after trimming, or whose first non-blank character is ";".
bool IsResourceComment(std::string_view line);

// Splits file text into lines the same way whatever wrote it: a UTF-8 byte-order mark is
// dropped, CR LF, LF and a lone CR all end a line, and blanks (spaces and tabs) at the end of
// a line are dropped. A last line without a line end counts; an empty text has no lines.
std::vector<std::string_view> SplitResourceLines(std::string_view text);

}  // namespace tf
