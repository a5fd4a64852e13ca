#pragma once

#include <limits>
#include <optional>

#include "engine/Layers.h"
#include "engine/Ray.h"
#include "engine/RaycastHit.h"

namespace engine {

class Engine;

namespace Physics {

// The nearest hit of the ray within `maxDistance` on a collider that is enabled,
// in an active object on one of the mask's layers; none when nothing is hit.
std::optional<RaycastHit> Raycast(const Engine& engine, const Ray& ray,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  LayerMask layerMask = Layers::kDefaultRaycastLayers);

}  // namespace Physics
}  // namespace engine
