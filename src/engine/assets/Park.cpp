#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "engine/assets/Noise.h"
#include "engine/assets/SceneryMeshes.h"
#include "engine/assets/Shapes.h"

namespace assets {

namespace {

constexpr glm::vec2 kCentre{4, 4};
constexpr float kPi = std::numbers::pi_v<float>;

struct Tree {
  glm::vec2 at;
  float height;
  float crown;
};

// Trees in a loose ring round the lawn, near enough to frame the table and
// far enough to leave the sky open above it.
std::vector<Tree> Trees() {
  std::vector<Tree> trees;
  Scatter rnd(11);
  for (int i = 0; i < 46; ++i) {
    const float angle = (static_cast<float>(i) + rnd.Range(-0.3f, 0.3f)) * 2 * kPi / 46;
    const float dist = rnd.Range(80, 260) * (i % 3 == 0 ? 1.6f : 1.0f);
    trees.push_back({kCentre + dist * glm::vec2(std::sin(angle), std::cos(angle)),
                     rnd.Range(45, 75), rnd.Range(14, 22)});
  }
  return trees;
}

// A lumpy ball of leaves: a sphere pushed in and out by noise.
Mesh Blob(glm::vec3 centre, float radius, std::uint32_t seed) {
  Mesh ball = Sphere({0, 0, 0}, 1, 8);
  for (Vertex& v : ball.vertices) {
    const glm::vec3 d = v.position;
    const float n = Fbm(glm::vec2(d.x * 1.7f + d.y * 0.6f, d.z * 1.7f - d.y * 0.9f) +
                            static_cast<float>(seed) * 3.1f,
                        3, seed);
    v.position = centre + d * radius * (0.8f + 0.4f * n);
  }
  return SmoothNormals(ball, 70);
}

}  // namespace

Mesh ParkGroundMesh() {
  // Rings of a wide disc; the lawn rolls into low hills towards the horizon.
  Mesh ground;
  constexpr int kSpokes = 128;
  const float radii[] = {0,   12,  14,  18,  23,  29,  36,  45,  56,  70,  88,
                         110, 140, 175, 220, 280, 340, 400, 460, 540, 620, 800};
  constexpr int kRings = static_cast<int>(std::size(radii));
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s <= kSpokes; ++s) {
      const float a = 2 * kPi * static_cast<float>(s % kSpokes) / kSpokes;
      const glm::vec2 xz = kCentre + radii[r] * glm::vec2(std::sin(a), std::cos(a));
      const float hill = std::max(0.0f, radii[r] - 280) / 520;
      const float y = kFloor + hill * hill * 140 * Fbm(xz * 0.006f, 3, 5);
      const float tone = Fbm(xz * 0.09f, 4, 9);
      glm::vec3 colour =
          glm::mix(glm::vec3(0.32f, 0.5f, 0.2f), glm::vec3(0.45f, 0.6f, 0.26f), tone);
      if (radii[r] >= 12 && radii[r] <= 14) {
        colour = glm::vec3(0.72f, 0.66f, 0.54f);  // the gravel ring round the table
      }
      if (r == 0) {
        colour = glm::vec3(0.72f, 0.66f, 0.54f);
      }
      ground.vertices.push_back({{xz.x, y, xz.y}, {0, 1, 0}, xz * 0.08f, colour});
    }
  }
  for (int r = 0; r + 1 < kRings; ++r) {
    for (int s = 0; s < kSpokes; ++s) {
      const auto a = static_cast<std::uint32_t>(r * (kSpokes + 1) + s);
      const auto b = a + kSpokes + 1;
      ground.indices.insert(ground.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
  }
  // Gravel inside the ring as well.
  for (Vertex& v : ground.vertices) {
    if (glm::length(glm::vec2(v.position.x, v.position.z) - kCentre) < 13) {
      v.color = glm::vec3(0.7f, 0.64f, 0.52f);
    }
  }
  return SmoothNormals(ground, 60);
}

Mesh ParkTreesMesh() {
  Mesh trunks;
  for (const Tree& t : Trees()) {
    Mesh trunk = Lathe({{0, 0},
                        {2.6f, 0, true},
                        {1.6f, 2},
                        {1.3f, t.height * 0.5f},
                        {0.9f, t.height * 0.8f, true},
                        {0, t.height * 0.8f}},
                       10);
    for (Vertex& v : trunk.vertices) {
      v.uv = glm::vec2(v.uv.x * 4, v.position.y * 0.1f);
    }
    trunk.Paint({0.42f, 0.33f, 0.25f});
    trunks.Append(trunk, glm::translate(glm::mat4(1), {t.at.x, kFloor - 0.5f, t.at.y}));
  }
  return trunks;
}

Mesh ParkFoliageMesh() {
  Mesh leaves;
  Scatter rnd(23);
  std::uint32_t seed = 1;
  for (const Tree& t : Trees()) {
    const glm::vec3 top(t.at.x, kFloor + t.height * 0.75f, t.at.y);
    const glm::vec3 tint =
        glm::mix(glm::vec3(0.22f, 0.42f, 0.16f), glm::vec3(0.36f, 0.52f, 0.2f), rnd.Next01());
    for (int k = 0; k < 5; ++k) {
      const glm::vec3 off =
          k == 0 ? glm::vec3(0, t.crown * 0.3f, 0)
                 : glm::vec3(rnd.Range(-0.7f, 0.7f) * t.crown, rnd.Range(-0.3f, 0.4f) * t.crown,
                             rnd.Range(-0.7f, 0.7f) * t.crown);
      Mesh blob = Blob(top + off, t.crown * rnd.Range(0.6f, 0.85f), seed++);
      blob.Paint(tint * rnd.Range(0.85f, 1.1f));
      leaves.Append(blob);
    }
  }
  // Low hedges in a broken ring round the lawn.
  for (int i = 0; i < 10; ++i) {
    const float a = (static_cast<float>(i) + 0.5f) * 2 * kPi / 10;
    const glm::vec2 at = kCentre + 52.0f * glm::vec2(std::sin(a), std::cos(a));
    for (int k = -2; k <= 2; ++k) {
      const glm::vec2 side(std::cos(a), -std::sin(a));
      const glm::vec2 p = at + side * (static_cast<float>(k) * 5.0f);
      Mesh bush = Blob({p.x, kFloor + 2.5f, p.y}, 4.5f, seed++);
      bush.Paint({0.2f, 0.36f, 0.14f});
      leaves.Append(bush);
    }
  }
  return leaves;
}

}  // namespace assets
