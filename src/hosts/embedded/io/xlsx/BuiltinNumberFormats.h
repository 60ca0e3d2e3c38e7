#pragma once
// The number formats a spreadsheet file may name by id alone (numFmtId below 164), as they
// show in the en-US host. Ids 27-36 and 50-81 depend on an East Asian locale; they stand for
// dates there and are read as the short date.

#include <cstdint>
#include <string_view>

namespace tf::embedded::io {

// The code of a built-in format id; empty for an id that has none.
std::string_view BuiltinFormatCode(std::int64_t id);
// The built-in id of a code, or -1 when the code is not one of them.
std::int32_t BuiltinFormatId(std::string_view code);

}  // namespace tf::embedded::io
