#include "hosts/embedded/PasswordHash.h"

#include <cstdint>
#include <cstdio>

namespace tf::embedded {

std::string LegacyPasswordHash(std::string_view password) {
  if (password.empty()) return std::string();
  // The algorithm of the file format's legacy protection: rotate left within 15 bits and xor
  // each byte, last to first, then the length and a constant.
  std::uint32_t hash = 0;
  for (std::size_t i = password.size(); i-- > 0;) {
    hash = ((hash >> 14) & 0x01) | ((hash << 1) & 0x7FFF);
    hash ^= static_cast<unsigned char>(password[i]);
  }
  hash = ((hash >> 14) & 0x01) | ((hash << 1) & 0x7FFF);
  hash ^= static_cast<std::uint32_t>(password.size());
  hash ^= 0xCE4B;
  char text[8];
  std::snprintf(text, sizeof text, "%04X", hash & 0xFFFF);
  return text;
}

}  // namespace tf::embedded
