#include "engine/Physics.h"

#include "engine/BoxCollider.h"
#include "engine/Engine.h"

namespace engine::Physics {

std::optional<RaycastHit> Raycast(const Engine& engine, const Ray& ray, float maxDistance,
                                  LayerMask layerMask) {
  std::optional<RaycastHit> best;
  for (BoxCollider* collider : engine.colliders()) {
    if (!collider->isActiveAndEnabled() || collider->gameObject().destroyPending() ||
        !Layers::Contains(layerMask, collider->gameObject().layer)) {
      continue;
    }
    const std::optional<float> distance = collider->Intersect(ray);
    if (!distance || *distance > maxDistance || (best && *distance >= best->distance)) {
      continue;
    }
    best = RaycastHit{ray.GetPoint(*distance), *distance, collider, &collider->transform()};
  }
  return best;
}

}  // namespace engine::Physics
