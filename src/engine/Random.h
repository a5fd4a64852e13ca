#pragma once

#include <cstdint>

namespace engine {

// Seedable random integers. Our own generator (xoshiro256**) and an unbiased
// range reduction, so that one seed gives the same sequence on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }

  void Seed(std::uint64_t seed);
  // Uniform in 0 .. n - 1; n must be positive.
  int Range(int n);
  // Uniform in [minInclusive, maxExclusive), the engine's integer range.
  int Range(int minInclusive, int maxExclusive);
  std::uint64_t Next();

 private:
  std::uint64_t s_[4];
};

}  // namespace engine
