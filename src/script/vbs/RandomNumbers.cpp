#include "script/vbs/RandomNumbers.h"

#include <cstring>

namespace tf::vbs {

float RandomNumbers::Next(double arg, bool hasArg) {
  // The last number drawn is the state itself, so Rnd(0) before any other Rnd gives the first
  // state's number, 0.01953125, as the language's generator does.
  if (hasArg && arg == 0) return static_cast<float>(state_) / 16777216.0f;
  if (hasArg && arg < 0) {
    float fa = static_cast<float>(arg);
    std::uint32_t bits;
    std::memcpy(&bits, &fa, sizeof bits);
    state_ = (bits + (bits >> 24)) & 0xFFFFFF;
  }
  state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(state_) / 16777216.0f;
}

void RandomNumbers::Seed(double seed) {
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  std::uint32_t hi = static_cast<std::uint32_t>(bits >> 32);
  std::uint32_t mixed = ((hi ^ (hi >> 16)) & 0xFFFF) << 8;
  state_ = ((state_ & 0xFF0000FFu) | mixed) & 0xFFFFFFu;
}

}  // namespace tf::vbs
