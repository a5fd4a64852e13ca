#include "engine/Ray.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/norm.hpp>
#include <limits>

namespace engine {
namespace {

constexpr float kParallel = 1e-6f;

std::optional<Vector3> UnitDirection(const Ray& ray) {
  const float len2 = glm::length2(ray.direction);
  if (!(len2 > 1e-20f)) {
    return std::nullopt;
  }
  return ray.direction / std::sqrt(len2);
}

}  // namespace

Vector3 Ray::GetPoint(float distance) const {
  const std::optional<Vector3> dir = UnitDirection(*this);
  return dir ? origin + *dir * distance : origin;
}

std::optional<float> IntersectPlane(const Ray& ray, const Vector3& pointOnPlane,
                                    const Vector3& normal) {
  const std::optional<Vector3> dir = UnitDirection(ray);
  const float normal2 = glm::length2(normal);
  if (!dir || !(normal2 > 1e-20f)) {
    return std::nullopt;
  }
  const Vector3 n = normal / std::sqrt(normal2);
  const float facing = glm::dot(n, *dir);
  if (std::abs(facing) < kParallel) {
    return std::nullopt;
  }
  const float distance = glm::dot(pointOnPlane - ray.origin, n) / facing;
  if (distance < 0) {
    return std::nullopt;
  }
  return distance;
}

std::optional<float> IntersectBox(const Ray& ray, const glm::mat4& boxToWorld,
                                  const Vector3& halfExtents) {
  const std::optional<Vector3> dir = UnitDirection(ray);
  if (!dir || std::abs(glm::determinant(glm::mat3(boxToWorld))) < 1e-12f) {
    return std::nullopt;
  }
  // In the box's own frame the box is axis-aligned. The map is affine, so the
  // ray parameter there is still the world distance along the unit direction.
  const glm::mat4 worldToBox = glm::inverse(boxToWorld);
  const Vector3 o = Vector3(worldToBox * glm::vec4(ray.origin, 1));
  const Vector3 d = Vector3(worldToBox * glm::vec4(*dir, 0));
  const Vector3 h = glm::abs(halfExtents);

  float nearT = -std::numeric_limits<float>::infinity();
  float farT = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallel) {
      if (o[i] < -h[i] || o[i] > h[i]) {
        return std::nullopt;
      }
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) {
      std::swap(t1, t2);
    }
    nearT = std::max(nearT, t1);
    farT = std::min(farT, t2);
    if (nearT > farT) {
      return std::nullopt;
    }
  }
  if (nearT < 0) {
    return std::nullopt;
  }
  return nearT;
}

}  // namespace engine
