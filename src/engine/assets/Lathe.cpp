#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/assets/Shapes.h"

namespace assets {

namespace {

struct Row {
  std::size_t point;
  bool pole;
  std::uint32_t first;  // its first vertex
};

}  // namespace

Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments, const RadiusScale& scale) {
  assert(profile.size() >= 2 && segments >= 3);
  Mesh mesh;
  const std::size_t n = profile.size();
  std::vector<Row> rows;
  for (std::size_t i = 0; i < n; ++i) {
    const bool end = i == 0 || i + 1 == n;
    const bool pole = end && profile[i].radius <= 1e-6f;
    assert(end || profile[i].radius > 0);  // an outline may touch the axis only at its ends
    const int copies = profile[i].crease && !end ? 2 : 1;
    for (int c = 0; c < copies; ++c) {
      rows.push_back({i, pole, static_cast<std::uint32_t>(mesh.vertices.size())});
      const ProfilePoint& p = profile[i];
      if (pole) {
        mesh.vertices.push_back({{0, p.height, 0}, {0, 0, 0}, {0.5f, p.height}, glm::vec3(1)});
        continue;
      }
      for (int j = 0; j <= segments; ++j) {
        const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(j % segments) /
                            static_cast<float>(segments);
        const float r = p.radius * (scale ? scale(angle, p.height) : 1.0f);
        mesh.vertices.push_back({{r * std::sin(angle), p.height, r * std::cos(angle)},
                                 {0, 0, 0},
                                 {static_cast<float>(j) / static_cast<float>(segments), p.height},
                                 glm::vec3(1)});
      }
    }
  }

  auto tri = [&mesh](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
  };
  const auto seg = static_cast<std::uint32_t>(segments);
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) {
    const Row& lo = rows[k];
    const Row& hi = rows[k + 1];
    if (lo.point == hi.point) {
      continue;  // the two sides of a crease
    }
    for (std::uint32_t j = 0; j < seg; ++j) {
      if (lo.pole) {
        tri(lo.first, hi.first + j + 1, hi.first + j);
      } else if (hi.pole) {
        tri(lo.first + j, lo.first + j + 1, hi.first);
      } else {
        tri(lo.first + j, lo.first + j + 1, hi.first + j);
        tri(lo.first + j + 1, hi.first + j + 1, hi.first + j);
      }
    }
  }

  // Area-weighted face normals, summed per vertex; the seam's two copies share theirs.
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    Vertex& a = mesh.vertices[mesh.indices[i]];
    Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    a.normal += face;
    b.normal += face;
    c.normal += face;
  }
  for (const Row& row : rows) {
    if (!row.pole) {
      glm::vec3& first = mesh.vertices[row.first].normal;
      glm::vec3& last = mesh.vertices[row.first + seg].normal;
      first = last = first + last;
    }
  }
  for (Vertex& v : mesh.vertices) {
    const float len = glm::length(v.normal);
    if (len > 1e-12f) {
      v.normal /= len;
    } else {
      const glm::vec3 radial(v.position.x, 0, v.position.z);
      v.normal = glm::length(radial) > 0 ? glm::normalize(radial) : glm::vec3(0, 1, 0);
    }
  }
  return mesh;
}

Mesh Sphere(const glm::vec3& centre, float radius, int segments) {
  std::vector<ProfilePoint> profile;
  const int rings = std::max(4, segments / 2);
  for (int i = 0; i <= rings; ++i) {
    const float a = -std::numbers::pi_v<float> / 2 +
                    std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(rings);
    profile.push_back({i == 0 || i == rings ? 0.0f : radius * std::cos(a), radius * std::sin(a)});
  }
  Mesh m = Lathe(profile, segments);
  m.Transform(glm::mat4{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {centre, 1}});
  return m;
}

Mesh Cylinder(float radius, float height, int segments) {
  return Lathe({{0, 0}, {radius, 0, true}, {radius, height, true}, {0, height}}, segments);
}

}  // namespace assets
