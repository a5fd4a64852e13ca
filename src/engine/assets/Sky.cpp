#include "engine/assets/Sky.h"

#include <algorithm>
#include <cmath>

#include "engine/SkyNames.h"
#include "engine/assets/Noise.h"

namespace assets {

namespace {

struct Look {
  glm::vec3 zenith, horizon, ground;
  glm::vec3 sunDirection;  // towards the sun
  glm::vec3 sunColour;
  float sunSize;  // cosine of the disc's angular radius
  float glow;     // strength of the haze round the sun
  float clouds;   // cover, 0 for none
  glm::vec3 cloudColour;
  float stars;  // 0 for none
};

Look LookOf(SkyKind kind) {
  switch (kind) {
    case SkyKind::Tavern:
      // A warm, dark evening behind the tavern's lamp.
      return {{0.05f, 0.035f, 0.04f},
              {0.36f, 0.19f, 0.09f},
              {0.08f, 0.05f, 0.035f},
              glm::normalize(glm::vec3(-0.4f, 0.05f, 1)),
              {1.0f, 0.55f, 0.25f},
              0.9996f,
              0.35f,
              0.25f,
              {0.22f, 0.12f, 0.08f},
              0.3f};
    case SkyKind::Park:
      return {{0.24f, 0.45f, 0.82f},
              {0.74f, 0.84f, 0.95f},
              {0.42f, 0.47f, 0.4f},
              glm::normalize(glm::vec3(0.35f, 0.75f, 0.6f)),
              {1.0f, 0.97f, 0.88f},
              0.9993f,
              0.25f,
              0.45f,
              {1.0f, 1.0f, 1.0f},
              0};
    case SkyKind::Sunset:
      return {{0.2f, 0.18f, 0.42f},
              {0.98f, 0.55f, 0.28f},
              {0.22f, 0.15f, 0.16f},
              glm::normalize(glm::vec3(-0.2f, 0.06f, 1)),
              {1.0f, 0.72f, 0.4f},
              0.9990f,
              0.7f,
              0.35f,
              {0.95f, 0.55f, 0.45f},
              0};
    case SkyKind::Night:
      break;
  }
  return {{0.01f, 0.015f, 0.05f},
          {0.06f, 0.09f, 0.18f},
          {0.02f, 0.025f, 0.04f},
          glm::normalize(glm::vec3(0.5f, 0.5f, 0.7f)),
          {0.85f, 0.88f, 0.95f},
          0.99985f,
          0.12f,
          0.1f,
          {0.1f, 0.12f, 0.18f},
          1.0f};
}

}  // namespace

std::optional<SkyKind> SkyByName(std::string_view name) {
  if (name == engine::sky::kTavern) {
    return SkyKind::Tavern;
  }
  if (name == engine::sky::kPark) {
    return SkyKind::Park;
  }
  if (name == engine::sky::kSunset) {
    return SkyKind::Sunset;
  }
  if (name == engine::sky::kNight) {
    return SkyKind::Night;
  }
  return std::nullopt;
}

glm::vec3 SkyColour(SkyKind kind, glm::vec3 direction) {
  const Look k = LookOf(kind);
  const float len = glm::length(direction);
  const glm::vec3 d = len > 0 ? direction / len : glm::vec3(0, 1, 0);
  glm::vec3 c;
  if (d.y >= 0) {
    c = glm::mix(k.horizon, k.zenith, std::pow(d.y, 0.55f));
  } else {
    c = glm::mix(k.horizon, k.ground, std::min(1.0f, -d.y * 6));
  }
  const float toSun = glm::dot(d, k.sunDirection);
  c += k.sunColour * k.glow * std::pow(std::max(toSun, 0.0f), 12.0f);
  if (d.y > 0.01f && k.clouds > 0) {
    // Clouds on a flat layer overhead, thinning towards the horizon.
    const glm::vec2 at = glm::vec2(d.x, d.z) / (d.y + 0.08f) * 1.6f;
    const float n = Fbm(at, 5, 61);
    const float cover = std::clamp((n - (1 - k.clouds)) / 0.2f, 0.0f, 1.0f);
    const float fade = std::clamp(d.y * 4, 0.0f, 1.0f);
    const float shade = 0.82f + 0.18f * Fbm(at * 2.0f + 3.0f, 3, 62);
    c = glm::mix(c, k.cloudColour * shade, cover * fade * 0.9f);
  }
  if (toSun > k.sunSize) {
    c = glm::mix(c, k.sunColour * 1.2f, std::clamp((toSun - k.sunSize) * 8000, 0.0f, 1.0f));
  }
  if (k.stars > 0 && d.y > 0.05f) {
    const glm::vec2 cell = glm::vec2(std::atan2(d.x, d.z) * 120, std::asin(d.y) * 120);
    const float h =
        Hash01(static_cast<int>(std::floor(cell.x)), static_cast<int>(std::floor(cell.y)), 71);
    if (h > 0.994f) {
      c += glm::vec3(0.8f, 0.82f, 0.9f) * k.stars * (h - 0.994f) / 0.006f * std::min(1.0f, d.y * 5);
    }
  }
  return glm::clamp(c, 0.0f, 1.0f);
}

std::array<Image, 6> BakeSkyCube(SkyKind kind, int size) {
  std::array<Image, 6> faces;
  for (int f = 0; f < 6; ++f) {
    faces[f] = Image(size, size);
    FillParallel(faces[f], [&](int x, int y) {
      const float sc = 2 * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1;
      const float tc = 2 * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1;
      // OpenGL's cube map face table, inverted: texel to direction.
      const glm::vec3 dir[] = {{1, -tc, -sc}, {-1, -tc, sc}, {sc, 1, tc},
                               {sc, -1, -tc}, {sc, -tc, 1},  {-sc, -tc, -1}};
      return SkyColour(kind, dir[f]);
    });
  }
  return faces;
}

}  // namespace assets
