#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture that changes while the game runs (a video's frames): 8-bit RGBA
// in display colours, rows from the top. Each change raises `version`, so a
// backend uploads it again only when it differs from what it holds.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint64_t version = 0;
};

}  // namespace engine
