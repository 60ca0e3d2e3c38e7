#pragma once
// Whole-file reads and writes of the program's own text files (macros, saved settings). A write
// goes to a temporary file beside the target and is renamed over it only when complete, so a
// failed or interrupted write never damages the file the user had.

#include <optional>
#include <string>
#include <string_view>

namespace tf {

// Replaces (or creates) the file with the text; false with the reason in `error`, the file
// then being as it was.
bool ReplaceFileText(const std::string& path, std::string_view text, std::string& error);

// The file's bytes; nothing with the reason in `error` when it cannot be read.
std::optional<std::string> ReadFileText(const std::string& path, std::string& error);

}  // namespace tf
