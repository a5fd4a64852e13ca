#include "engine/assets/Noise.h"

#include <cmath>

namespace assets {

namespace {

std::uint32_t Mix(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

float Smooth(float t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

float Hash01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  const std::uint32_t h = Mix(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                              Mix(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77u));
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

float ValueNoise(glm::vec2 p, std::uint32_t seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  const auto x = static_cast<std::int32_t>(fx), y = static_cast<std::int32_t>(fy);
  const float tx = Smooth(p.x - fx), ty = Smooth(p.y - fy);
  const float a = Hash01(x, y, seed), b = Hash01(x + 1, y, seed);
  const float c = Hash01(x, y + 1, seed), d = Hash01(x + 1, y + 1, seed);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float Fbm(glm::vec2 p, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * ValueNoise(p, seed + static_cast<std::uint32_t>(i) * 131u);
    total += weight;
    p = glm::vec2(p.x * 2.03f + 17.1f, p.y * 1.97f - 9.3f);
    weight *= 0.5f;
  }
  return total > 0 ? sum / total : 0;
}

float Scatter::Next01() {
  state_ = state_ * 1664525u + 1013904223u;
  return static_cast<float>(Mix(state_) >> 8) / static_cast<float>(1u << 24);
}

}  // namespace assets

namespace assets {

float TileNoise(glm::vec2 p, int period, std::uint32_t seed) {
  const float fx = std::floor(p.x), fy = std::floor(p.y);
  auto wrap = [period](std::int32_t v) { return ((v % period) + period) % period; };
  const auto x = static_cast<std::int32_t>(fx), y = static_cast<std::int32_t>(fy);
  const float tx = Smooth(p.x - fx), ty = Smooth(p.y - fy);
  const float a = Hash01(wrap(x), wrap(y), seed), b = Hash01(wrap(x + 1), wrap(y), seed);
  const float c = Hash01(wrap(x), wrap(y + 1), seed), d = Hash01(wrap(x + 1), wrap(y + 1), seed);
  return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), ty);
}

float TileFbm(glm::vec2 p, int period, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * TileNoise(p, period, seed + static_cast<std::uint32_t>(i) * 131u);
    total += weight;
    p *= 2.0f;
    period *= 2;
    weight *= 0.5f;
  }
  return total > 0 ? sum / total : 0;
}

}  // namespace assets
