#pragma once

#include "engine/Math.h"

namespace engine {

class BoxCollider;
class Transform;

// Where a ray cast struck. The pointers are good for the frame of the cast.
struct RaycastHit {
  Vector3 point{0, 0, 0};
  float distance = 0;
  BoxCollider* collider = nullptr;
  Transform* transform = nullptr;
};

}  // namespace engine
