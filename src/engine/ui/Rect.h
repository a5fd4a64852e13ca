#pragma once

#include "engine/Math.h"

namespace engine {

// An axis-aligned rectangle, origin at the bottom-left like screen points.
struct Rect {
  Vector2 min{0, 0};
  Vector2 size{0, 0};

  Vector2 max() const { return min + size; }
  Vector2 center() const { return min + size * 0.5f; }
  // Edges count as inside; a rectangle of negative size contains nothing.
  bool Contains(const Vector2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
