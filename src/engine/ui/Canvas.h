#pragma once

#include "engine/Math.h"
#include "engine/ui/Widget.h"

namespace engine {

// The root of a screen UI. Its widgets are laid out at a reference resolution
// and scaled to the screen, blending the width and height ratios so that the
// layout holds on any aspect. Canvases draw in ascending sort order.
class Canvas : public Widget {
 public:
  Vector2 referenceResolution{1920, 1080};
  // 0 scales by width alone, 1 by height alone, between blends the two.
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor(const Vector2& screenSize) const;
  // The screen's size in canvas units.
  Vector2 CanvasSize(const Vector2& screenSize) const;

 protected:
  // A top canvas covers the whole screen.
  Rect TopRect() const override;
};

}  // namespace engine
