#pragma once

#include <algorithm>
#include <glm/glm.hpp>

// The painted pictures' shared geometry: signed distances in picture units
// (the picture spans -1..1, y up), negative inside, and their antialiasing.
namespace engine::shape_field {

inline float Circle(glm::vec2 p, glm::vec2 c, float r) {
  return glm::length(p - c) - r;
}

inline float Box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0) {
  const glm::vec2 q = glm::abs(p - c) - half + round;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// How much of a pixel `pixel` units wide a shape at distance `d` covers.
inline float Coverage(float d, float pixel) {
  return std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
}

inline float Smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace engine::shape_field
