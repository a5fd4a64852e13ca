#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"

namespace engine {

// A box that ray casts can hit, in its object's local space: it moves, turns
// and scales with the object. A size of 0 on one axis makes a flat plate.
class BoxCollider : public Component {
 public:
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};

  // World distance along the ray to the box; none when it misses or the ray
  // starts inside.
  std::optional<float> Intersect(const Ray& ray) const;
};

}  // namespace engine
