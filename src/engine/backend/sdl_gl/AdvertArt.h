#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// The house adverts' pictures, painted by our own code: "Adverts/Park" (a
// board on a lawn under a summer sky) and "Adverts/NoAds" (a video advert
// struck out). Pixels are straight-alpha RGBA, top row first.
class AdvertArt {
 public:
  // Paints `name` at size x size; false (and nothing painted) for a name that
  // has no picture.
  static bool Paint(std::string_view name, int size, std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
