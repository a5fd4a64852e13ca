#include "engine/assets/PieceMeshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <vector>

#include "engine/assets/Shapes.h"

namespace assets {

namespace {

// Round enough at a board's distance; 32 pieces are drawn twice a frame
// (view and shadow) on GPUs that may be the CPU.
constexpr int kSegments = 28;
constexpr float kPi = std::numbers::pi_v<float>;

// Of `fine` steps round or along a curve, those the detail takes: a coarse
// piece takes three in seven, and at least `least` (a coronet keeps a step
// per point).
int Steps(Detail detail, int fine, int least = 3) {
  return detail == Detail::kFine ? fine : std::max(least, (fine * 3 + 6) / 7);
}

using Profile = std::vector<ProfilePoint>;

// The foot every piece shares: a felt-flat bottom, a rounded plinth and a bead.
Profile Base(float r) {
  return {{0, 0},
          {r, 0, true},
          {r, 0.035f, true},
          {0.985f * r, 0.055f},
          {0.93f * r, 0.072f, true},
          {0.95f * r, 0.088f},
          {0.93f * r, 0.104f},
          {0.84f * r, 0.118f, true}};
}

void Append(Profile& p, std::initializer_list<ProfilePoint> more) {
  p.insert(p.end(), more);
}

// An arc of a circle centred on the axis at height `cy`, from angle a0 to a1
// (degrees, 0 pointing outwards, 90 straight up).
void Arc(Profile& p, float cy, float radius, float a0, float a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    const float a =
        (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * kPi / 180;
    const float r = radius * std::cos(a);
    p.push_back({std::abs(a - kPi / 2) < 1e-4f ? 0.0f : r, cy + radius * std::sin(a)});
  }
}

glm::mat4 Yaw(float degrees) {
  return glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(0, 1, 0));
}

// Turns a mesh built facing +Z to face the enemy corner along the diagonal.
Mesh FaceDiagonal(Mesh m) {
  m.Transform(Yaw(45));
  return m;
}

}  // namespace

Mesh PawnMesh(Detail detail) {
  Profile p = Base(0.27f);
  Append(p, {{0.20f, 0.135f},
             {0.155f, 0.18f},
             {0.125f, 0.25f},
             {0.108f, 0.31f, true},
             {0.175f, 0.33f, true},
             {0.175f, 0.35f, true},
             {0.095f, 0.37f, true}});
  Arc(p, 0.485f, 0.125f, -50, 90, Steps(detail, 9));
  return Lathe(p, Steps(detail, kSegments));
}

Mesh RookMesh(Detail detail) {
  Profile p = Base(0.32f);
  Append(p, {{0.235f, 0.14f},
             {0.205f, 0.30f},
             {0.19f, 0.48f, true},
             {0.235f, 0.50f, true},
             {0.235f, 0.53f, true},
             {0.215f, 0.545f, true},
             {0.225f, 0.60f},
             {0.25f, 0.66f, true},
             {0.25f, 0.72f, true},
             {0.16f, 0.72f, true},
             {0.16f, 0.68f, true},
             {0, 0.68f}});
  Mesh rook = Lathe(p, Steps(detail, kSegments));
  // Six merlons round the rim, the gaps between them the embrasures.
  for (int i = 0; i < 6; ++i) {
    Mesh merlon = Box({-0.075f, 0.72f, 0.165f}, {0.075f, 0.80f, 0.25f});
    rook.Append(merlon, Yaw(60.0f * static_cast<float>(i) + 30));
  }
  return rook;
}

Mesh KingMesh(Detail detail) {
  Profile p = Base(0.36f);
  Append(p, {{0.26f, 0.15f},
             {0.215f, 0.30f},
             {0.175f, 0.50f},
             {0.155f, 0.66f, true},
             {0.225f, 0.69f, true},
             {0.225f, 0.72f, true},
             {0.165f, 0.745f, true},
             {0.195f, 0.77f, true},
             {0.195f, 0.79f, true},
             {0.135f, 0.81f, true},
             {0.165f, 0.90f},
             {0.215f, 0.99f, true},
             {0.215f, 1.01f, true},
             {0.15f, 1.04f},
             {0.08f, 1.07f},
             {0.045f, 1.08f, true},
             {0, 1.08f}});
  Mesh king = Lathe(p, Steps(detail, kSegments));
  king.Append(Box({-0.035f, 1.06f, -0.035f}, {0.035f, 1.30f, 0.035f}));
  Mesh arm = Box({-0.10f, 1.17f, -0.035f}, {0.10f, 1.235f, 0.035f});
  king.Append(arm, Yaw(-45));  // the cross shows its face to the diagonal
  return king;
}

Mesh QueenMesh(Detail detail) {
  Profile p = Base(0.35f);
  Append(p, {{0.25f, 0.15f},
             {0.205f, 0.30f},
             {0.16f, 0.50f},
             {0.14f, 0.64f, true},
             {0.21f, 0.67f, true},
             {0.21f, 0.70f, true},
             {0.15f, 0.725f, true},
             {0.18f, 0.75f, true},
             {0.18f, 0.77f, true},
             {0.12f, 0.79f, true},
             {0.16f, 0.88f},
             {0.205f, 0.97f, true},
             {0.17f, 0.975f, true},
             {0.13f, 1.00f},
             {0.08f, 1.03f},
             {0.04f, 1.045f, true}});
  Arc(p, 1.09f, 0.05f, -60, 90, Steps(detail, 6));
  // The coronet dips between its points.
  Mesh queen = Lathe(p, Steps(detail, 32, 16), [](float angle, float height) {
    if (height < 0.90f) {
      return 1.0f;
    }
    const float wave = 0.5f + 0.5f * std::cos(angle * 8);
    const float rise = std::clamp((height - 0.90f) / 0.07f, 0.0f, 1.0f);
    return 1.0f - 0.10f * rise * (1 - wave);
  });
  for (int i = 0; i < 8; ++i) {
    queen.Append(Sphere({0, 0.985f, 0.197f}, 0.026f, Steps(detail, 8, 6)),
                 Yaw(45.0f * static_cast<float>(i)));
  }
  return queen;
}

Mesh BishopMesh(Detail detail) {
  Profile p = Base(0.33f);
  Append(p, {{0.235f, 0.15f},
             {0.19f, 0.28f},
             {0.14f, 0.44f},
             {0.115f, 0.54f, true},
             {0.185f, 0.565f, true},
             {0.185f, 0.595f, true},
             {0.12f, 0.62f, true}});
  // The mitre: an egg from its narrow neck to the point under the finial.
  // It starts just above the collar: the egg's lowest rows would fold back under it.
  const int mitre = Steps(detail, 14);
  for (int i = 1; i <= mitre; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(mitre);
    const float a = -0.35f * kPi + t * 0.85f * kPi;
    p.push_back({0.05f + 0.11f * std::cos(a) * (1.0f - 0.35f * t), 0.755f + 0.16f * std::sin(a)});
  }
  Append(p, {{0.03f, 0.925f, true}});
  Arc(p, 0.955f, 0.035f, -60, 90, Steps(detail, 6));
  // The slit: a groove cut across the front of the mitre, slanting up to the back.
  Mesh bishop = Lathe(p, Steps(detail, 40), [](float angle, float height) {
    const float across = std::cos(angle - kPi / 4);  // 1 where the mitre faces the diagonal
    if (across < 0 || height < 0.66f || height > 0.90f) {
      return 1.0f;
    }
    const float d = (height - 0.78f) - 0.09f * std::sin(angle - kPi / 4);
    const float groove = std::max(0.0f, 1.0f - std::abs(d) / 0.018f);
    return 1.0f - 0.45f * groove * std::min(1.0f, across * 3);
  });
  return bishop;
}

Mesh Bishop2Mesh(Detail detail) {
  Profile p = Base(0.32f);
  Append(p, {{0.22f, 0.15f},
             {0.165f, 0.30f},
             {0.12f, 0.46f},
             {0.10f, 0.55f, true},
             {0.17f, 0.57f, true},
             {0.17f, 0.59f, true},
             {0.11f, 0.605f, true},
             {0.15f, 0.625f, true},
             {0.15f, 0.64f, true},
             {0.09f, 0.655f, true}});
  // A tall onion mitre drawn up to a point.
  const int onion = Steps(detail, 20);
  for (int i = 1; i <= onion; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(onion);
    const float r = 0.09f + 0.07f * std::sin(t * kPi * 0.8f) - 0.085f * t * t;
    p.push_back({std::max(r, 0.012f), 0.655f + 0.36f * t});
  }
  Append(p, {{0.012f, 1.03f, true}, {0, 1.045f}});
  return Lathe(p, Steps(detail, kSegments));
}

Mesh KnightMesh(Detail detail) {
  Profile p = Base(0.33f);
  Append(p,
         {{0.24f, 0.15f}, {0.215f, 0.24f}, {0.24f, 0.27f, true}, {0.24f, 0.30f, true}, {0, 0.30f}});
  Mesh knight = Lathe(p, Steps(detail, kSegments));

  // The head in profile, nose towards +Z: chest, throat, jaw, muzzle, brow,
  // ears, then down the mane.
  const std::vector<glm::vec2> head = {
      {-0.20f, 0.27f}, {0.17f, 0.27f},   {0.215f, 0.36f},  {0.215f, 0.47f}, {0.175f, 0.57f},
      {0.12f, 0.64f},  {0.14f, 0.69f},   {0.23f, 0.72f},   {0.32f, 0.73f},  {0.37f, 0.755f},
      {0.385f, 0.80f}, {0.36f, 0.815f},  {0.395f, 0.835f}, {0.39f, 0.87f},  {0.34f, 0.905f},
      {0.22f, 0.965f}, {0.13f, 1.02f},   {0.115f, 1.10f},  {0.075f, 1.05f}, {0.04f, 1.085f},
      {0.01f, 1.03f},  {-0.06f, 1.0f},   {-0.13f, 0.93f},  {-0.19f, 0.82f}, {-0.23f, 0.68f},
      {-0.25f, 0.53f}, {-0.245f, 0.40f},
  };
  // Fuller at the neck, finer at the muzzle.
  Mesh head3 = Extrude(head, 0.12f, 0.035f, [](glm::vec2 q) {
    const float muzzle = std::clamp((q.x - 0.12f) / 0.26f, 0.0f, 1.0f);
    return 1.0f - 0.3f * muzzle;
  });
  knight.Append(head3);
  // The mane: a crest standing out along the back of the neck.
  const std::vector<glm::vec2> mane = {
      {-0.07f, 1.01f}, {-0.16f, 0.95f}, {-0.22f, 0.85f}, {-0.265f, 0.70f}, {-0.28f, 0.55f},
      {-0.27f, 0.42f}, {-0.22f, 0.42f}, {-0.22f, 0.60f}, {-0.17f, 0.80f},  {-0.08f, 0.93f}};
  knight.Append(Extrude(mane, 0.05f, 0.015f));
  for (float side : {-1.0f, 1.0f}) {
    Mesh eye = Sphere({side * 0.092f, 0.90f, 0.22f}, 0.022f, Steps(detail, 8, 6));
    eye.Paint(glm::vec3(0.25f));
    knight.Append(eye);
  }
  return FaceDiagonal(std::move(knight));
}

}  // namespace assets
