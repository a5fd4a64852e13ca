#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace engine {

float Canvas::ScaleFactor(const Vector2& screenSize) const {
  const Vector2 ref = referenceResolution;
  if (!(ref.x > 0 && ref.y > 0 && screenSize.x > 0 && screenSize.y > 0)) {
    return 1.0f;
  }
  // Blending in log space keeps the scale the same whichever way the screen turns.
  const float byWidth = std::log2(screenSize.x / ref.x);
  const float byHeight = std::log2(screenSize.y / ref.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(byWidth + (byHeight - byWidth) * m);
}

Vector2 Canvas::CanvasSize(const Vector2& screenSize) const {
  return screenSize / ScaleFactor(screenSize);
}

Rect Canvas::TopRect() const {
  return {{0, 0}, CanvasSize(engine().screenSize())};
}

}  // namespace engine
