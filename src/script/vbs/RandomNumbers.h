#pragma once
// The language's random number generator (Rnd, Randomize): a 24-bit linear congruential
// sequence, so that a script seeded the same way draws the same numbers as it always has.

#include <cstdint>

namespace tf::vbs {

class RandomNumbers {
 public:
  // Rnd: the next number of the sequence; with an argument, 0 repeats the last number and a
  // negative value restarts the sequence from a seed made of that value.
  float Next(double arg, bool hasArg);
  // Randomize: mixes the seed into the sequence's state.
  void Seed(double seed);

 private:
  std::uint32_t state_ = 0x50000;
};

}  // namespace tf::vbs
