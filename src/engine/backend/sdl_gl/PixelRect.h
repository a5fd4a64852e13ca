#pragma once

namespace engine {

// Pixels from (x0, y0) up to but not including (x1, y1), counted from the
// bottom left as OpenGL counts them.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
};

}  // namespace engine
