#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/Math.h"

namespace engine {

// A half-line in world space. The direction need not be unit length: distances
// are always measured along its normalised form.
struct Ray {
  Vector3 origin{0};
  Vector3 direction{0, 0, 1};

  // The point `distance` world units along the ray; a zero direction stays at
  // the origin.
  Vector3 GetPoint(float distance) const;
};

// Distance along the ray to a plane, hit from either side; none when the ray is
// parallel to the plane, points away from it, or has no direction.
std::optional<float> IntersectPlane(const Ray& ray, const Vector3& pointOnPlane,
                                    const Vector3& normal);

// Distance along the ray to the nearest face of an oriented box spanning
// [-halfExtents, halfExtents] in the frame `boxToWorld`. A ray that starts inside
// the box does not hit it, so a camera inside a volume still picks what lies
// beyond. A box flattened to nothing by its matrix is never hit.
std::optional<float> IntersectBox(const Ray& ray, const glm::mat4& boxToWorld,
                                  const Vector3& halfExtents);

}  // namespace engine
