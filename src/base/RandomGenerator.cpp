/*
 * Provides a process-wide random source. SplitMix spreads one seed into four state words, and Next
 * advances them and mixes one word into a 64-bit result. NextDouble and NextInteger map that
 * result to a range. Each public call holds mutex_, and Next, which takes no lock, runs only under
 * it.
 */
#include "base/RandomGenerator.h"

namespace tf {

namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

RandomGenerator& RandomGenerator::Shared() {
  static RandomGenerator shared;
  return shared;
}

void RandomGenerator::Seed(std::uint64_t seed) {
  std::lock_guard<std::mutex> lock(mutex_);
  // seed advances on each call, so the words are successive SplitMix outputs.
  for (std::uint64_t& s : state_) s = SplitMix(seed);
}

std::uint64_t RandomGenerator::Next() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

double RandomGenerator::NextDouble() {
  std::lock_guard<std::mutex> lock(mutex_);
  // 53 top bits times 2^-53 give [0, 1); 1.0 never results.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

std::int64_t RandomGenerator::NextInteger(std::int64_t low, std::int64_t high) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (high <= low) return low;
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
  // span wraps to 0 only for low INT64_MIN, high INT64_MAX.
  if (span == 0) return static_cast<std::int64_t>(Next());  // the whole 64-bit range
  // Rejection of the uneven top keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  // Unsigned addition wraps correctly for negative low: -3 plus 2 gives -1.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + x % span);
}

}  // namespace tf
