#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

#include "engine/assets/Noise.h"
#include "engine/assets/SceneryMeshes.h"
#include "engine/assets/Shapes.h"

namespace assets {

namespace {

constexpr glm::vec3 kCentre{4, 0, 4};
constexpr float kHalfX = 40, kHalfZ = 45, kHeight = 45;
constexpr float kCeiling = kFloor + kHeight;
// A candle on the table beyond white's left corner, clear of the captured pieces.
constexpr glm::vec2 kCandles[] = {{-1.6f, 9.6f}};

glm::mat4 At(float x, float y, float z, float yawDegrees = 0) {
  return glm::rotate(glm::translate(glm::mat4(1), {x, y, z}), glm::radians(yawDegrees),
                     glm::vec3(0, 1, 0));
}

// The same solid seen from inside: faces and normals turned round.
Mesh InsideOut(Mesh m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  for (Vertex& v : m.vertices) {
    v.normal = -v.normal;
  }
  return m;
}

Mesh Barrel(float radius, float height) {
  std::vector<ProfilePoint> p{{0, 0}, {radius * 0.82f, 0, true}};
  for (int i = 0; i <= 10; ++i) {
    const float t = static_cast<float>(i) / 10;
    p.push_back({radius * (0.82f + 0.18f * std::sin(t * std::numbers::pi_v<float>)), height * t});
  }
  p.back().crease = true;
  p.push_back({radius * 0.74f, height, true});
  p.push_back({radius * 0.74f, height - 0.3f, true});
  p.push_back({0, height - 0.3f});
  Mesh barrel = Lathe(p, 16);
  for (Vertex& v : barrel.vertices) {
    const float t = v.position.y / height;
    const bool hoop = std::abs(t - 0.14f) < 0.035f || std::abs(t - 0.86f) < 0.035f ||
                      std::abs(t - 0.38f) < 0.02f || std::abs(t - 0.62f) < 0.02f;
    v.color = hoop ? glm::vec3(0.22f, 0.2f, 0.19f) : glm::vec3(0.62f, 0.42f, 0.26f);
    v.uv = glm::vec2(v.uv.x * 12, v.position.y * 0.3f);
  }
  return barrel;
}

Mesh Candle() {
  Mesh dish = Lathe({{0, 0},
                     {0.9f, 0, true},
                     {0.9f, 0.12f, true},
                     {0.55f, 0.2f, true},
                     {0.35f, 0.55f, true},
                     {0.45f, 0.6f, true},
                     {0, 0.6f}},
                    20);
  dish.Paint({0.85f, 0.65f, 0.32f});
  Mesh wax =
      Lathe({{0, 0.5f}, {0.28f, 0.5f, true}, {0.28f, 2.6f, true}, {0.22f, 2.7f}, {0, 2.68f}}, 16);
  wax.Paint({0.95f, 0.9f, 0.78f});
  dish.Append(wax);
  return dish;
}

}  // namespace

Mesh TavernRoomMesh() {
  Mesh room = InsideOut(Box(kCentre + glm::vec3(-kHalfX, kFloor + 0.01f, -kHalfZ),
                            kCentre + glm::vec3(kHalfX, kCeiling, kHalfZ)));
  for (Vertex& v : room.vertices) {
    const float up = (v.position.y - kFloor) / kHeight;
    v.color = glm::mix(glm::vec3(0.62f, 0.52f, 0.4f), glm::vec3(0.45f, 0.37f, 0.28f), up);
    v.uv *= 0.08f;
  }
  return room;
}

Mesh TavernFloorMesh() {
  // Planks across the room, each its own shade: colour in the vertices, no
  // texture to sample over the widest surface in view.
  Mesh floor;
  Scatter rnd(3);
  constexpr float kPlank = 2.4f;
  for (float z = -kHalfZ; z < kHalfZ; z += kPlank) {
    Mesh plank = Box(kCentre + glm::vec3(-kHalfX, kFloor - 0.5f, z + 0.08f),
                     kCentre + glm::vec3(kHalfX, kFloor, z + kPlank - 0.08f));
    plank.Paint(glm::vec3(0.3f, 0.2f, 0.13f) * rnd.Range(0.75f, 1.15f));
    floor.Append(plank);
  }
  Mesh gaps = Box(kCentre + glm::vec3(-kHalfX, kFloor - 0.6f, -kHalfZ),
                  kCentre + glm::vec3(kHalfX, kFloor - 0.1f, kHalfZ));
  gaps.Paint({0.08f, 0.05f, 0.035f});
  floor.Append(gaps);
  return floor;
}

Mesh TavernBeamsMesh() {
  Mesh beams;
  const glm::vec3 dark(0.34f, 0.22f, 0.14f);
  auto add = [&beams, &dark](glm::vec3 lo, glm::vec3 hi) {
    Mesh b = Box(kCentre + lo, kCentre + hi);
    for (Vertex& v : b.vertices) {
      v.uv *= 0.1f;
    }
    b.Paint(dark);
    beams.Append(b);
  };
  for (float z = -kHalfZ + 12; z < kHalfZ; z += 15) {
    add({-kHalfX, kCeiling - 3, z - 1.5f}, {kHalfX, kCeiling, z + 1.5f});
  }
  add({-kHalfX, kCeiling - 5, -1.8f}, {kHalfX, kCeiling - 3, 1.8f});
  for (float sx : {-1.0f, 1.0f}) {
    for (float z = -kHalfZ + 12; z < kHalfZ; z += 15) {
      const float x = sx * (kHalfX - 1.4f);
      add({x - 1.4f, kFloor, z - 1.4f}, {x + 1.4f, kCeiling - 3, z + 1.4f});
    }
  }
  for (float sz : {-1.0f, 1.0f}) {
    for (float x = -kHalfX + 10; x < kHalfX; x += 20) {
      const float z = sz * (kHalfZ - 1.4f);
      add({x - 1.4f, kFloor, z - 1.4f}, {x + 1.4f, kCeiling - 3, z + 1.4f});
    }
    // A rail along the wall's foot, the top of the panelling.
    add({-kHalfX, kFloor + 12, sz * kHalfZ - 0.8f}, {kHalfX, kFloor + 13, sz * kHalfZ + 0.8f});
  }
  for (float sx : {-1.0f, 1.0f}) {
    add({sx * kHalfX - 0.8f, kFloor + 12, -kHalfZ}, {sx * kHalfX + 0.8f, kFloor + 13, kHalfZ});
  }
  return beams;
}

Mesh TavernPropsMesh() {
  Mesh props;
  // Barrels gathered in the corners, some on their side.
  Scatter rnd(7);
  const glm::vec2 spots[] = {{-30, 34}, {-23, 37},  {-33, 25}, {34, 32},
                             {27, 37},  {-32, -30}, {33, -33}, {26, -37}};
  for (glm::vec2 s : spots) {
    const float r = rnd.Range(4.2f, 5.0f), h = rnd.Range(12, 14);
    props.Append(Barrel(r, h), At(kCentre.x + s.x, kFloor, kCentre.z + s.y, rnd.Range(0, 360)));
  }
  props.Append(Barrel(4.6f, 13), At(kCentre.x - 26, kFloor + 14, kCentre.z + 35, 20));

  // The bar along the far wall, with bottles on the shelf behind it.
  Mesh bar = Box(kCentre + glm::vec3(-24, kFloor, kHalfZ - 16),
                 kCentre + glm::vec3(20, kFloor + 21, kHalfZ - 10));
  bar.Paint({0.42f, 0.26f, 0.15f});
  props.Append(bar);
  Mesh counter = Box(kCentre + glm::vec3(-25, kFloor + 21, kHalfZ - 17),
                     kCentre + glm::vec3(21, kFloor + 22.2f, kHalfZ - 9));
  counter.Paint({0.3f, 0.18f, 0.1f});
  props.Append(counter);
  for (float shelf : {24.0f, 31.0f}) {
    Mesh board = Box(kCentre + glm::vec3(-22, kFloor + shelf, kHalfZ - 3.5f),
                     kCentre + glm::vec3(18, kFloor + shelf + 0.8f, kHalfZ));
    board.Paint({0.36f, 0.22f, 0.13f});
    props.Append(board);
    for (float x = -20; x < 17; x += rnd.Range(2.4f, 3.6f)) {
      const float h = rnd.Range(4, 5.5f);
      Mesh bottle = Lathe(
          {{0, 0}, {0.8f, 0, true}, {0.8f, h * 0.62f}, {0.3f, h * 0.8f}, {0.25f, h, true}, {0, h}},
          12);
      const glm::vec3 glass[] = {{0.15f, 0.35f, 0.15f}, {0.45f, 0.25f, 0.1f}, {0.6f, 0.55f, 0.4f}};
      bottle.Paint(glass[static_cast<int>(rnd.Range(0, 2.99f))]);
      props.Append(bottle, At(kCentre.x + x, kFloor + shelf + 0.8f, kCentre.z + kHalfZ - 1.8f));
    }
  }
  // Dark panelling round the walls below the rail.
  for (float sz : {-1.0f, 1.0f}) {
    Mesh panel = Box(kCentre + glm::vec3(-kHalfX, kFloor, sz * kHalfZ - 0.4f),
                     kCentre + glm::vec3(kHalfX, kFloor + 12, sz * kHalfZ + 0.4f));
    panel.Paint({0.32f, 0.2f, 0.12f});
    props.Append(panel);
  }
  for (float sx : {-1.0f, 1.0f}) {
    Mesh panel = Box(kCentre + glm::vec3(sx * kHalfX - 0.4f, kFloor, -kHalfZ),
                     kCentre + glm::vec3(sx * kHalfX + 0.4f, kFloor + 12, kHalfZ));
    panel.Paint({0.32f, 0.2f, 0.12f});
    props.Append(panel);
  }
  return props;
}

Mesh TavernCandlesMesh() {
  Mesh candles;
  for (glm::vec2 at : kCandles) {
    candles.Append(Candle(), At(at.x, kTableTop, at.y));
  }
  return candles;
}

Mesh TavernLampMesh() {
  Mesh lamp;
  // The shade over the board; the spot light hangs in it.
  Mesh shade = Lathe(
      {{0.2f, 12.6f}, {3.2f, 12.6f, true}, {1.4f, 14.6f}, {0.6f, 15.2f, true}, {0, 15.2f}}, 32);
  shade.Paint({0.16f, 0.22f, 0.16f});
  lamp.Append(shade, At(kLampBulb.x, kLampBulb.y - 12.4f, kLampBulb.z));
  Mesh cord = Cylinder(0.12f, kCeiling - kLampBulb.y - 2.8f, 8);
  cord.Paint({0.1f, 0.1f, 0.1f});
  lamp.Append(cord, At(kLampBulb.x, kLampBulb.y + 2.8f, kLampBulb.z));
  return lamp;
}

}  // namespace assets

namespace assets {

Mesh TavernGlowMesh() {
  Mesh glow;
  Mesh bulb = Sphere({0, 0, 0}, 0.9f, 16);
  bulb.Paint({1.0f, 0.92f, 0.75f});
  glow.Append(bulb, At(kLampBulb.x, kLampBulb.y + 0.8f, kLampBulb.z));
  for (glm::vec2 at : kCandles) {
    Mesh flame = Lathe({{0, 0}, {0.16f, 0.15f}, {0.2f, 0.4f}, {0.1f, 0.75f}, {0, 1.0f}}, 12);
    flame.Paint({1.0f, 0.75f, 0.35f});
    glow.Append(flame, At(at.x, kTableTop + 2.75f, at.y));
  }
  return glow;
}

}  // namespace assets
