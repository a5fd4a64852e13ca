#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/SceneryMeshes.h"
#include "engine/assets/Shapes.h"

namespace assets {

namespace {

// Texture the way a carpenter cuts it: the top's grain runs straight across.
void Planar(Mesh& m, float scale) {
  for (Vertex& v : m.vertices) {
    v.uv = std::abs(v.normal.y) > 0.5f ? glm::vec2(v.position.x, v.position.z) * scale
                                       : glm::vec2(v.uv.x * 24, v.position.y) * scale;
  }
}

}  // namespace

Mesh TavernTableMesh() {
  const float r = kTableRadius, h = 15.0f;
  // A thick round top with a rounded rim, on a turned pedestal and a cross foot.
  Mesh table = Lathe({{0, -0.7f},
                      {r - 0.3f, -0.7f, true},
                      {r, -0.55f},
                      {r + 0.05f, -0.35f},
                      {r, -0.12f},
                      {r - 0.12f, 0, true},
                      {0, 0}},
                     96);
  table.Paint({0.36f, 0.25f, 0.18f});
  Planar(table, 0.06f);
  Mesh pedestal = Lathe({{0, -h},
                         {1.4f, -h, true},
                         {1.4f, -h + 0.6f, true},
                         {0.9f, -h + 1.6f},
                         {0.75f, -h + 5},
                         {1.1f, -h + 7.5f},
                         {0.7f, -h + 10},
                         {0.8f, -2.0f},
                         {2.2f, -0.7f, true},
                         {0, -0.7f}},
                        32);
  pedestal.Paint({0.32f, 0.2f, 0.12f});
  Planar(pedestal, 0.1f);
  table.Append(pedestal);
  for (int i = 0; i < 4; ++i) {
    Mesh foot = Box({-0.6f, -h, 0.8f}, {0.6f, -h + 0.9f, 5.5f});
    foot.Paint({0.38f, 0.24f, 0.14f});
    table.Append(foot, glm::rotate(glm::mat4(1), glm::radians(90.0f * static_cast<float>(i) + 45),
                                   glm::vec3(0, 1, 0)));
  }
  return table;
}

Mesh ParkTableMesh() {
  const float r = kTableRadius, h = 15.0f;
  Mesh table = Lathe({{0, -0.9f},
                      {r - 0.4f, -0.9f, true},
                      {r, -0.6f, true},
                      {r, -0.15f, true},
                      {r - 0.15f, 0, true},
                      {0, 0}},
                     96);
  table.Paint({0.78f, 0.76f, 0.72f});
  Planar(table, 0.12f);
  Mesh pillar = Lathe({{0, -h},
                       {3.2f, -h, true},
                       {3.2f, -h + 0.8f, true},
                       {1.6f, -h + 2.0f, true},
                       {1.3f, -h + 3.0f},
                       {1.2f, -3.0f},
                       {1.8f, -1.6f, true},
                       {2.6f, -0.9f, true},
                       {0, -0.9f}},
                      36);
  pillar.Paint({0.68f, 0.66f, 0.62f});
  Planar(pillar, 0.12f);
  table.Append(pillar);
  return table;
}

}  // namespace assets
