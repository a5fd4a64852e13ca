#include "engine/assets/Mesh.h"

#include <algorithm>

namespace assets {

Bounds Mesh::bounds() const {
  if (vertices.empty()) {
    return {};
  }
  Bounds b{vertices.front().position, vertices.front().position};
  for (const Vertex& v : vertices) {
    b.min = glm::min(b.min, v.position);
    b.max = glm::max(b.max, v.position);
  }
  return b;
}

void Mesh::Append(const Mesh& other, const glm::mat4& m) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
  for (Vertex v : other.vertices) {
    v.position = glm::vec3(m * glm::vec4(v.position, 1));
    const glm::vec3 n = normalMatrix * v.normal;
    const float len = glm::length(n);
    v.normal = len > 0 ? n / len : glm::vec3(0, 1, 0);
    vertices.push_back(v);
  }
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
  for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
    const std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
    indices.push_back(base + a);
    indices.push_back(base + (mirrored ? c : b));
    indices.push_back(base + (mirrored ? b : c));
  }
}

void Mesh::Transform(const glm::mat4& m) {
  Mesh moved;
  moved.Append(*this, m);
  *this = std::move(moved);
}

void Mesh::Paint(const glm::vec3& color) {
  for (Vertex& v : vertices) {
    v.color = color;
  }
}

void Mesh::AddFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& color) {
  const glm::vec3 cr = glm::cross(b - a, c - a);
  const float len = glm::length(cr);
  const glm::vec3 n = len > 0 ? cr / len : glm::vec3(0, 1, 0);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const glm::vec3& p : {a, b, c}) {
    vertices.push_back({p, n, glm::vec2(p.x, p.z), color});
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

}  // namespace assets
