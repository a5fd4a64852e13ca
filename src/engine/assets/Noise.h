#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace assets {

// Smooth value noise in 0..1, the same for the same point and seed on every
// machine, so the assets never change between runs.
float ValueNoise(glm::vec2 p, std::uint32_t seed = 0);
// Octaves of value noise, each twice as fine and half as strong; 0..1.
float Fbm(glm::vec2 p, int octaves, std::uint32_t seed = 0);
// A hash of an integer point to 0..1.
float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed = 0);

// A small deterministic generator for placing scenery.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  float Next01();
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }

 private:
  std::uint32_t state_;
};

}  // namespace assets

namespace assets {

// Value noise that repeats every `period` units in both directions, for
// textures that tile; fbm doubles the period with each octave.
float TileNoise(glm::vec2 p, int period, std::uint32_t seed = 0);
float TileFbm(glm::vec2 p, int period, int octaves, std::uint32_t seed = 0);

}  // namespace assets
