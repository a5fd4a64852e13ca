#include "MeshChecks.h"

#include <cmath>
#include <map>
#include <tuple>

namespace assets::testing {

std::string Problems(const Mesh& mesh) {
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) {
    return "no whole triangles";
  }
  for (std::uint32_t i : mesh.indices) {
    if (i >= mesh.vertices.size()) {
      return "index " + std::to_string(i) + " past the vertices";
    }
  }
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                    v.uv.x, v.uv.y, v.color.r, v.color.g, v.color.b}) {
      if (!std::isfinite(f)) {
        return "vertex " + std::to_string(i) + " is not finite";
      }
    }
    if (std::abs(glm::length(v.normal) - 1) > 1e-3f) {
      return "vertex " + std::to_string(i) + " has a normal of length " +
             std::to_string(glm::length(v.normal));
    }
  }
  return "";
}

float Volume(const Mesh& mesh) {
  double sum = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const glm::dvec3 a = mesh.vertices[mesh.indices[i]].position;
    const glm::dvec3 b = mesh.vertices[mesh.indices[i + 1]].position;
    const glm::dvec3 c = mesh.vertices[mesh.indices[i + 2]].position;
    sum += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(sum);
}

std::string NotSolid(const Mesh& mesh) {
  using Key = std::tuple<long, long, long>;
  std::map<Key, int> ids;
  auto id = [&ids](const glm::vec3& p) {
    const Key k{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
    return ids.try_emplace(k, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> directed;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const int t[3] = {id(mesh.vertices[mesh.indices[i]].position),
                      id(mesh.vertices[mesh.indices[i + 1]].position),
                      id(mesh.vertices[mesh.indices[i + 2]].position)};
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) {
      return "triangle " + std::to_string(i / 3) + " has two corners in one place";
    }
    for (int e = 0; e < 3; ++e) {
      ++directed[{t[e], t[(e + 1) % 3]}];
    }
  }
  for (const auto& [edge, count] : directed) {
    if (count != 1) {
      return "an edge is run the same way by " + std::to_string(count) + " triangles";
    }
    auto back = directed.find({edge.second, edge.first});
    if (back == directed.end()) {
      return "an edge has a triangle on one side only: the mesh has a hole or a flipped face";
    }
  }
  if (Volume(mesh) <= 0) {
    return "the faces point inwards";
  }
  return "";
}

}  // namespace assets::testing
