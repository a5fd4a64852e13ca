#include "engine/BoxCollider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Transform.h"

namespace engine {

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
  const glm::mat4 boxToWorld = glm::translate(transform().localToWorldMatrix(), center);
  return IntersectBox(ray, boxToWorld, size * 0.5f);
}

}  // namespace engine
