#include "engine/Random.h"

#include <cassert>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  for (auto& s : s_) {
    s = SplitMix(seed);
  }
}

std::uint64_t Random::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int Random::Range(int n) {
  assert(n > 0);
  // Rejection keeps every value equally likely.
  const std::uint64_t bound = static_cast<std::uint64_t>(n);
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(r % bound);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) {
    return minInclusive;
  }
  return minInclusive + Range(maxExclusive - minInclusive);
}

}  // namespace engine
