#pragma once

// WCAG's relative luminance and contrast ratio, of display colours (0 to 1).
#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>

#include "engine/Color.h"

namespace contrast {

inline float Luminance(glm::vec3 c) {
  auto linear = [](float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

inline float Ratio(glm::vec3 a, glm::vec3 b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

inline float Ratio(const engine::Color& a, const engine::Color& b) {
  return Ratio(glm::vec3(a.r, a.g, a.b), glm::vec3(b.r, b.g, b.b));
}

}  // namespace contrast
