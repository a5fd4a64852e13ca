#include "engine/assets/Shapes.h"

namespace assets {

Mesh Box(const glm::vec3& min, const glm::vec3& max) {
  Mesh mesh;
  const glm::vec3 s = max - min;
  // Each face as a corner and two edges whose cross product points outwards.
  const struct {
    glm::vec3 origin, u, v;
  } faces[] = {
      {{max.x, min.y, min.z}, {0, s.y, 0}, {0, 0, s.z}},  // +X
      {{min.x, min.y, min.z}, {0, 0, s.z}, {0, s.y, 0}},  // -X
      {{min.x, max.y, min.z}, {0, 0, s.z}, {s.x, 0, 0}},  // +Y
      {{min.x, min.y, min.z}, {s.x, 0, 0}, {0, 0, s.z}},  // -Y
      {{min.x, min.y, max.z}, {s.x, 0, 0}, {0, s.y, 0}},  // +Z
      {{min.x, min.y, min.z}, {0, s.y, 0}, {s.x, 0, 0}},  // -Z
  };
  for (const auto& f : faces) {
    const glm::vec3 n = glm::normalize(glm::cross(f.u, f.v));
    const float lu = glm::length(f.u), lv = glm::length(f.v);
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({f.origin, n, {0, 0}});
    mesh.vertices.push_back({f.origin + f.u, n, {lu, 0}});
    mesh.vertices.push_back({f.origin + f.u + f.v, n, {lu, lv}});
    mesh.vertices.push_back({f.origin + f.v, n, {0, lv}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return mesh;
}

}  // namespace assets
