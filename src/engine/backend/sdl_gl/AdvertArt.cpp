#include "engine/backend/sdl_gl/AdvertArt.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "engine/backend/sdl_gl/ShapeField.h"

namespace engine {
namespace {

using glm::vec2;
using glm::vec3;

using shape_field::Box;
using shape_field::Circle;
using shape_field::Coverage;
using shape_field::Smooth;

struct Canvas {
  int size;
  std::vector<std::uint8_t>& rgba;
  float pixel() const { return 2.0f / static_cast<float>(size); }

  // Calls shade(p, rgb, alpha) for every pixel, p in picture units.
  template <class Shade>
  void Paint(Shade shade) {
    const float px = pixel();
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const vec2 p{(x + 0.5f) * px - 1, 1 - (y + 0.5f) * px};
        vec3 rgb{0};
        float a = 0;
        shade(p, rgb, a);
        std::uint8_t* o = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
        for (int c = 0; c < 3; ++c) {
          o[c] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255));
        }
        o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
      }
    }
  }
};

// Lays `colour` over `rgb` with coverage `c`.
void Over(vec3& rgb, vec3 colour, float c) {
  rgb = glm::mix(rgb, colour, c);
}

// Cheap value noise for leaves and grass.
float Hash(vec2 p) {
  return glm::fract(std::sin(glm::dot(p, vec2(127.1f, 311.7f))) * 43758.547f);
}

// A board seen from above its near corner, on a lawn; trees, a sun, hills.
void PaintPark(Canvas& canvas) {
  const float px = canvas.pixel();
  canvas.Paint([px](vec2 p, vec3& rgb, float& a) {
    const float frame = Box(p, {0, 0}, {0.97f, 0.97f}, 0.12f);
    a = Coverage(frame, px);
    if (a <= 0) {
      return;
    }
    // Sky: deep blue overhead, pale at the horizon.
    const float horizon = 0.05f;
    rgb =
        glm::mix(vec3(0.73f, 0.87f, 0.96f), vec3(0.24f, 0.52f, 0.86f), Smooth(horizon, 1.0f, p.y));
    // The sun and its glow, upper right.
    const vec2 sun{0.55f, 0.62f};
    const float glow = 1 - Smooth(0.0f, 0.55f, glm::length(p - sun));
    rgb += vec3(0.35f, 0.3f, 0.12f) * glow * glow;
    Over(rgb, vec3(1.0f, 0.95f, 0.7f), Coverage(Circle(p, sun, 0.13f), px));
    // Soft clouds.
    for (const vec2 c : {vec2(-0.55f, 0.6f), vec2(-0.35f, 0.66f), vec2(-0.2f, 0.58f)}) {
      Over(rgb, vec3(0.97f, 0.98f, 1.0f), 0.85f * Coverage(Circle(p, c, 0.12f), px * 3));
    }
    // Far hills, then the lawn.
    const float hills = p.y - (horizon + 0.08f * std::sin(p.x * 3.1f + 0.6f) + 0.05f);
    Over(rgb, vec3(0.36f, 0.58f, 0.34f), Coverage(hills, px));
    const float lawnTop = horizon - 0.03f * std::sin(p.x * 2.0f);
    if (p.y < lawnTop) {
      const float depth = std::clamp((lawnTop - p.y) / 1.0f, 0.0f, 1.0f);
      vec3 grass = glm::mix(vec3(0.42f, 0.68f, 0.3f), vec3(0.28f, 0.55f, 0.2f), depth);
      grass *= 0.93f + 0.1f * Hash(glm::floor(p * 90.0f));
      Over(rgb, grass, Coverage(p.y - lawnTop, px));
    }
    // Trees either side: trunks, then leafy crowns lit from the sun.
    const struct {
      vec2 at;
      float r;
    } trees[] = {{{-0.72f, 0.22f}, 0.24f}, {{-0.42f, 0.16f}, 0.17f}, {{0.78f, 0.2f}, 0.2f}};
    for (const auto& t : trees) {
      Over(rgb, vec3(0.38f, 0.25f, 0.15f),
           Coverage(Box(p, t.at - vec2(0, t.r * 1.1f), {t.r * 0.14f, t.r * 0.7f}), px));
      float crown = Circle(p, t.at, t.r);
      crown = std::min(crown, Circle(p, t.at + vec2(-t.r * 0.55f, -t.r * 0.25f), t.r * 0.7f));
      crown = std::min(crown, Circle(p, t.at + vec2(t.r * 0.55f, -t.r * 0.2f), t.r * 0.72f));
      const float lit = glm::dot(glm::normalize(p - t.at + vec2(0.0001f)), vec2(0.6f, 0.8f));
      vec3 leaves = vec3(0.2f, 0.45f, 0.2f) * (0.8f + 0.3f * lit);
      leaves *= 0.9f + 0.2f * Hash(glm::floor(p * 60.0f));
      Over(rgb, leaves, Coverage(crown, px));
    }
    // The board: an 8 x 8 of marble squares, its near corner at the bottom,
    // foreshortened, with a shadow on the grass.
    const vec2 centre{0.05f, -0.45f};
    vec2 q = p - centre;
    q.y /= 0.45f;                                                // seen from above at a slant
    const vec2 r{(q.x + q.y) * 0.7071f, (q.y - q.x) * 0.7071f};  // turned 45 degrees
    const float half = 0.55f;
    const float shadow = Box(r - vec2(0.04f, -0.06f), {0, 0}, {half, half});
    Over(rgb, rgb * 0.6f, 0.6f * Coverage(shadow, px * 6));
    const float rim = Box(r, {0, 0}, {half + 0.05f, half + 0.05f}, 0.02f);
    Over(rgb, vec3(0.45f, 0.3f, 0.18f), Coverage(rim, px * 1.5f));
    const float board = Box(r, {0, 0}, {half, half});
    if (board < px) {
      const vec2 cell = glm::floor((r + half) / (2 * half) * 8.0f);
      const bool light = (static_cast<int>(cell.x + cell.y) % 2) == 0;
      vec3 sq = light ? vec3(0.94f, 0.93f, 0.9f) : vec3(0.22f, 0.23f, 0.26f);
      sq *= 0.95f + 0.08f * std::sin((r.x * 9 + r.y * 4) * 3.0f);  // a vein of marble
      Over(rgb, sq, Coverage(board, px));
    }
    // Two pieces at the corners: pawns as a head on a body.
    const struct {
      vec2 at;
      vec3 colour;
    } pieces[] = {{{-0.16f, -0.58f}, {0.96f, 0.94f, 0.88f}},
                  {{0.27f, -0.3f}, {0.16f, 0.14f, 0.14f}}};
    for (const auto& piece : pieces) {
      const float body = Box(p, piece.at + vec2(0, 0.05f), {0.055f, 0.06f}, 0.03f);
      const float foot = Box(p, piece.at, {0.075f, 0.02f}, 0.01f);
      const float head = Circle(p, piece.at + vec2(0, 0.15f), 0.05f);
      const float d = std::min({body, foot, head});
      const float edge = 1 - Smooth(px, px * 3, -d);
      Over(rgb, glm::mix(piece.colour, vec3(0.1f), edge * 0.5f), Coverage(d, px));
    }
    // A thin gold frame.
    Over(rgb, vec3(0.86f, 0.68f, 0.3f), Coverage(std::abs(frame + 0.012f) - 0.012f, px));
  });
}

// A video advert on a screen, struck out by a red ring and bar.
void PaintNoAds(Canvas& canvas) {
  const float px = canvas.pixel();
  canvas.Paint([px](vec2 p, vec3& rgb, float& a) {
    const float r = glm::length(p);
    // A dark medallion with a gold rim.
    a = Coverage(r - 0.97f, px);
    if (a <= 0) {
      return;
    }
    rgb = glm::mix(vec3(0.3f, 0.2f, 0.13f), vec3(0.16f, 0.1f, 0.07f),
                   Smooth(0.0f, 1.0f, glm::length(p - vec2(-0.3f, 0.35f))));
    Over(rgb, vec3(0.88f, 0.7f, 0.32f), Coverage(std::abs(r - 0.93f) - 0.035f, px));
    // The screen with its play mark.
    const float screen = Box(p, {0, 0.02f}, {0.5f, 0.34f}, 0.07f);
    Over(rgb, vec3(0.93f, 0.9f, 0.84f), Coverage(screen, px));
    Over(rgb, vec3(0.2f, 0.3f, 0.45f), Coverage(screen + 0.05f, px));
    const vec2 t = p - vec2(0.03f, 0.02f);
    const float play = std::max({-t.x - 0.12f, t.x * 0.87f + std::abs(t.y) - 0.14f});
    Over(rgb, vec3(0.96f, 0.95f, 0.92f), Coverage(play, px));
    // "AD" tag under the screen: two small bars read as a label.
    Over(rgb, vec3(0.93f, 0.9f, 0.84f), Coverage(Box(p, {0, -0.46f}, {0.2f, 0.05f}, 0.04f), px));
    // The red ring and its bar from upper left to lower right.
    const vec3 red{0.86f, 0.16f, 0.12f};
    const float ring = std::abs(r - 0.7f) - 0.075f;
    const vec2 d = vec2(p.x + p.y, p.y - p.x) * 0.7071f;
    const float bar = std::max(std::abs(d.y) - 0.075f, std::abs(d.x) - 0.7f);
    Over(rgb, vec3(0.05f), 0.35f * Coverage(std::min(ring, bar) - 0.02f, px * 4));
    Over(rgb, red, Coverage(std::min(ring, bar), px));
  });
}

}  // namespace

bool AdvertArt::Paint(std::string_view name, int size, std::vector<std::uint8_t>& rgba) {
  if (size <= 0 || size > 4096 || (name != "Adverts/Park" && name != "Adverts/NoAds")) {
    return false;
  }
  rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  Canvas canvas{size, rgba};
  if (name == "Adverts/Park") {
    PaintPark(canvas);
  } else {
    PaintNoAds(canvas);
  }
  return true;
}

}  // namespace engine
