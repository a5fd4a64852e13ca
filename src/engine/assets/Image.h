#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace assets {

// An 8-bit RGBA picture in display (sRGB) colours, rows from the bottom up as
// textures take them.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 255) {}
  void Set(int x, int y, const glm::vec3& colour);
  glm::vec3 At(int x, int y) const;
};

// Fills every pixel from `shade(x, y)` (0..1 colours), rows shared out over
// a few threads: the big textures are made while the game starts.
void FillParallel(Image& image, const std::function<glm::vec3(int x, int y)>& shade);

}  // namespace assets
