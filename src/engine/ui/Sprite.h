#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

// A picture for images: a name the backend finds its texture by, and its size
// in pixels. The asset makers register sprites in Resources ("Sprites/Queen").
struct Sprite {
  std::string name;
  Vector2 size{0, 0};
};

}  // namespace engine
