#pragma once
// The one rule by which paths are joined: when the folder ends with the separator and the
// name begins with it, one of them is dropped; when neither has it, one is put between them;
// otherwise the two are put together as they are. The separator is "/" on this platform.
// An empty folder gives the name unchanged (never "/name").

#include <string>
#include <string_view>

namespace tf {

std::string PathJoin(std::string_view folder, std::string_view name);

}  // namespace tf
