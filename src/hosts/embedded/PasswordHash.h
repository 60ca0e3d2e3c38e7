#pragma once
// The legacy 16-bit password hash of sheet and workbook protection, as the file format keeps
// it (four upper-case hexadecimal digits). The password itself is never stored.

#include <string>
#include <string_view>

namespace tf::embedded {

std::string LegacyPasswordHash(std::string_view password);

}  // namespace tf::embedded
