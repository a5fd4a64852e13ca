#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// Meshes and textures that our code makes at start-up. Nothing here knows a
// graphics API; a backend uploads the results.
namespace assets {

struct Vertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
  // Multiplies the material's colour, so one mesh can hold parts of several
  // shades (a tavern's plaster and beams).
  glm::vec3 color{1};
};

struct Bounds {
  glm::vec3 min{0};
  glm::vec3 max{0};
  glm::vec3 size() const { return max - min; }
};

// An indexed triangle list. A triangle (a, b, c) faces the side that
// cross(b - a, c - a) points to: outwards on a solid.
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  std::size_t triangleCount() const { return indices.size() / 3; }
  Bounds bounds() const;

  // Adds `other` moved by `m`; normals turn with it, and a mirroring matrix
  // keeps the faces pointing outwards.
  void Append(const Mesh& other, const glm::mat4& m = glm::mat4(1));
  void Transform(const glm::mat4& m);
  void Paint(const glm::vec3& color);
  // Adds a triangle of new vertices with the face's own normal.
  void AddFlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                       const glm::vec3& color = glm::vec3(1));
};

}  // namespace assets
