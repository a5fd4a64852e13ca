#include "engine/assets/Image.h"

#include <algorithm>
#include <thread>

namespace assets {

void Image::Set(int x, int y, const glm::vec3& colour) {
  std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  for (int c = 0; c < 3; ++c) {
    p[c] = static_cast<std::uint8_t>(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  p[3] = 255;
}

glm::vec3 Image::At(int x, int y) const {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
  return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

void FillParallel(Image& image, const std::function<glm::vec3(int x, int y)>& shade) {
  const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  auto rows = [&](int first) {
    for (int y = first; y < image.height; y += workers) {
      for (int x = 0; x < image.width; ++x) {
        image.Set(x, y, shade(x, y));
      }
    }
  };
  std::vector<std::thread> threads;
  for (int w = 1; w < workers; ++w) {
    threads.emplace_back(rows, w);
  }
  rows(0);
  for (std::thread& t : threads) {
    t.join();
  }
}

}  // namespace assets
