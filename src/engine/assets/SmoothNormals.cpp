#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "engine/assets/Shapes.h"

namespace assets {

namespace {

using Key = std::tuple<long, long, long>;

Key Quantise(const glm::vec3& v, float step) {
  return {std::lround(v.x / step), std::lround(v.y / step), std::lround(v.z / step)};
}

}  // namespace

Mesh SmoothNormals(const Mesh& mesh, float creaseDegrees) {
  const std::size_t corners = mesh.indices.size();
  std::vector<glm::vec3> faceArea(corners / 3);
  std::map<Key, std::vector<std::size_t>> byPosition;  // corner indices
  for (std::size_t c = 0; c < corners; ++c) {
    if (c % 3 == 0) {
      const glm::vec3 a = mesh.vertices[mesh.indices[c]].position;
      const glm::vec3 b = mesh.vertices[mesh.indices[c + 1]].position;
      const glm::vec3 d = mesh.vertices[mesh.indices[c + 2]].position;
      faceArea[c / 3] = glm::cross(b - a, d - a);
    }
    byPosition[Quantise(mesh.vertices[mesh.indices[c]].position, 1e-5f)].push_back(c);
  }
  const float cosLimit = std::cos(creaseDegrees * std::numbers::pi_v<float> / 180);
  auto unit = [](const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 0 ? v / len : glm::vec3(0);
  };

  Mesh out;
  out.indices.resize(corners);
  std::map<std::tuple<Key, Key, Key, Key>, std::uint32_t> merged;
  for (const auto& [key, group] : byPosition) {
    for (std::size_t c : group) {
      const glm::vec3 own = unit(faceArea[c / 3]);
      glm::vec3 sum(0);
      for (std::size_t other : group) {
        if (glm::dot(own, unit(faceArea[other / 3])) >= cosLimit) {
          sum += faceArea[other / 3];
        }
      }
      Vertex v = mesh.vertices[mesh.indices[c]];
      if (glm::length(sum) > 0) {
        v.normal = glm::normalize(sum);
      }
      const auto id =
          std::make_tuple(key, Quantise(v.normal, 1e-4f), Quantise(glm::vec3(v.uv, 0), 1e-5f),
                          Quantise(v.color, 1e-4f));
      const auto [it, fresh] =
          merged.try_emplace(id, static_cast<std::uint32_t>(out.vertices.size()));
      if (fresh) {
        out.vertices.push_back(v);
      }
      out.indices[c] = it->second;
    }
  }
  return out;
}

}  // namespace assets
