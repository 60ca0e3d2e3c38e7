#pragma once
// The program's one repeatable source of random numbers: the same seed gives the same
// sequence on every machine and every run (xoshiro256**, seeded through splitmix64). The
// worksheet functions RAND and RANDBETWEEN draw from the shared generator, as the sampling
// commands do; a test or a command that needs a known sequence seeds it first.

#include <cstdint>
#include <mutex>

namespace tf {

class RandomGenerator {
 public:
  // The seed every run starts from, so that a run that seeds nothing is repeatable too.
  static constexpr std::uint64_t kDefaultSeed = 20240101;

  explicit RandomGenerator(std::uint64_t seed = kDefaultSeed) { Seed(seed); }

  // The generator the whole program shares.
  static RandomGenerator& Shared();

  void Seed(std::uint64_t seed);
  // A number in [0, 1) with 53 random bits.
  double NextDouble();
  // A whole number from low to high, both included, each equally likely (low <= high).
  std::int64_t NextInteger(std::int64_t low, std::int64_t high);

 private:
  std::uint64_t Next();

  std::mutex mutex_;  // the shared generator may be drawn from by more than one thread
  std::uint64_t state_[4] = {};
};

}  // namespace tf
