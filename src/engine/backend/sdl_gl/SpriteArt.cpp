#include "engine/backend/sdl_gl/SpriteArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <span>

#include "engine/backend/sdl_gl/AdvertArt.h"
#include "engine/backend/sdl_gl/ShapeField.h"

namespace engine {
namespace {

using glm::vec2;
using glm::vec3;

using shape_field::Box;
using shape_field::Circle;
using shape_field::Coverage;
using shape_field::Smooth;

float Ellipse(vec2 p, vec2 c, vec2 radii) {
  // Close enough to exact for shapes this round.
  const vec2 q = (p - c) / radii;
  return (glm::length(q) - 1) * std::min(radii.x, radii.y);
}

float Polygon(vec2 p, std::span<const vec2> v) {
  float d = glm::dot(p - v[0], p - v[0]);
  float s = 1;
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const vec2 e = v[j] - v[i];
    const vec2 w = p - v[i];
    const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    d = std::min(d, glm::dot(b, b));
    const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
      s = -s;
    }
  }
  return s * std::sqrt(d);
}

vec2 Rotate(vec2 p, float degrees) {
  const float a = glm::radians(degrees);
  return {p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)};
}

float Union(float a, float b) {
  return std::min(a, b);
}
float Cut(float a, float b) {
  return std::max(a, -b);
}

// Every piece stands on the same turned foot.
float Foot(vec2 p) {
  return Union(Box(p, {0, -0.57f}, {0.40f, 0.07f}, 0.035f),
               Box(p, {0, -0.46f}, {0.31f, 0.05f}, 0.03f));
}

float Pawn(vec2 p) {
  static constexpr vec2 body[] = {{-0.12f, 0}, {0.12f, 0}, {0.27f, -0.43f}, {-0.27f, -0.43f}};
  float d = Union(Foot(p), Polygon(p, body));
  d = Union(d, Box(p, {0, -0.01f}, {0.2f, 0.045f}, 0.04f));
  return Union(d, Circle(p, {0, 0.23f}, 0.2f));
}

float King(vec2 p) {
  static constexpr vec2 body[] = {{-0.14f, 0.2f}, {0.14f, 0.2f}, {0.29f, -0.43f}, {-0.29f, -0.43f}};
  static constexpr vec2 crown[] = {
      {-0.21f, 0.26f}, {0.21f, 0.26f}, {0.15f, 0.41f}, {-0.15f, 0.41f}};
  float d = Union(Foot(p), Polygon(p, body));
  d = Union(d, Box(p, {0, 0.23f}, {0.23f, 0.055f}, 0.03f));
  d = Union(d, Polygon(p, crown));
  d = Union(d, Box(p, {0, 0.53f}, {0.045f, 0.14f}, 0.015f));
  return Union(d, Box(p, {0, 0.56f}, {0.12f, 0.04f}, 0.015f));
}

float Queen(vec2 p) {
  static constexpr vec2 body[] = {
      {-0.13f, 0.14f}, {0.13f, 0.14f}, {0.29f, -0.43f}, {-0.29f, -0.43f}};
  static constexpr vec2 crown[] = {{-0.2f, 0.19f}, {0.2f, 0.19f},   {0.31f, 0.46f}, {0.15f, 0.31f},
                                   {0, 0.5f},      {-0.15f, 0.31f}, {-0.31f, 0.46f}};
  float d = Union(Foot(p), Polygon(p, body));
  d = Union(d, Box(p, {0, 0.17f}, {0.21f, 0.05f}, 0.03f));
  d = Union(d, Polygon(p, crown));
  d = Union(d, Circle(p, {-0.31f, 0.49f}, 0.055f));
  d = Union(d, Circle(p, {0.31f, 0.49f}, 0.055f));
  return Union(d, Circle(p, {0, 0.54f}, 0.06f));
}

float Bishop(vec2 p) {
  static constexpr vec2 body[] = {
      {-0.1f, -0.05f}, {0.1f, -0.05f}, {0.26f, -0.43f}, {-0.26f, -0.43f}};
  float d = Union(Foot(p), Polygon(p, body));
  d = Union(d, Box(p, {0, -0.07f}, {0.19f, 0.04f}, 0.03f));
  float mitre = Ellipse(p, {0, 0.2f}, {0.2f, 0.3f});
  mitre = Cut(mitre, Box(Rotate(p - vec2(0.06f, 0.27f), 35), {0, 0}, {0.028f, 0.17f}));
  d = Union(d, mitre);
  return Union(d, Circle(p, {0, 0.56f}, 0.065f));
}

float Knight(vec2 p) {
  static constexpr vec2 head[] = {
      {-0.26f, -0.42f}, {0.30f, -0.42f},  {0.31f, -0.05f}, {0.27f, 0.25f},  {0.17f, 0.45f},
      {0.05f, 0.56f},   {0.0f, 0.69f},    {-0.07f, 0.53f}, {-0.2f, 0.45f},  {-0.37f, 0.23f},
      {-0.45f, 0.06f},  {-0.41f, -0.03f}, {-0.27f, 0.0f},  {-0.13f, 0.04f}, {-0.1f, -0.16f}};
  float d = Union(Foot(p), Polygon(p, head));
  return Cut(d, Circle(p, {-0.13f, 0.33f}, 0.04f));
}

float Giant(vec2 p) {
  static constexpr vec2 flare[] = {{-0.2f, 0.18f}, {0.2f, 0.18f}, {0.29f, 0.28f}, {-0.29f, 0.28f}};
  float d = Union(Foot(p), Box(p, {0, -0.1f}, {0.2f, 0.33f}));
  d = Union(d, Polygon(p, flare));
  float top = Box(p, {0, 0.37f}, {0.29f, 0.1f}, 0.015f);
  top = Cut(top, Box(p, {-0.1f, 0.46f}, {0.045f, 0.06f}));
  top = Cut(top, Box(p, {0.1f, 0.46f}, {0.045f, 0.06f}));
  return Union(d, top);
}

struct Avatar {
  std::string_view name;
  float (*figure)(vec2);
  vec3 field;  // the medallion's ground
};

constexpr std::array<Avatar, 6> kAvatars{{
    {"Avatars/Queen", Queen, {0.58f, 0.14f, 0.34f}},
    {"Avatars/King", King, {0.15f, 0.27f, 0.62f}},
    {"Avatars/Pawn", Pawn, {0.18f, 0.46f, 0.26f}},
    {"Avatars/Bishop", Bishop, {0.1f, 0.42f, 0.46f}},
    {"Avatars/Knight", Knight, {0.52f, 0.16f, 0.11f}},
    {"Avatars/Giant", Giant, {0.32f, 0.32f, 0.38f}},
}};

struct Pixel {
  vec3 rgb{0};
  float a = 0;
  // Lays `rgb` over what is there with coverage `c`.
  void Over(vec3 colour, float c) {
    rgb = glm::mix(rgb, colour, c);
    a = a + c * (1 - a);
  }
};

// A medallion: a gilded rim round a lit field with the character's piece on it.
template <class Figure>
void PaintMedallion(int size, vec3 field, Figure figure, std::vector<std::uint8_t>& rgba) {
  const float pixel = 2.0f / static_cast<float>(size);
  const vec2 light = glm::normalize(vec2(-0.55f, 0.83f));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const vec2 p{(px + 0.5f) * pixel - 1, 1 - (py + 0.5f) * pixel};
      const float r = glm::length(p);
      Pixel out;
      // The field: lit from the upper left, with faint rays.
      const float glow = 1 - Smooth(0.0f, 1.05f, glm::length(p - vec2(-0.25f, 0.35f)));
      const float rays = 0.035f * std::sin(std::atan2(p.y, p.x) * 14);
      vec3 ground = field * (0.55f + 0.75f * glow + rays);
      // The piece's shadow falls down and right.
      const float shadow = 1 - Smooth(-0.03f, 0.07f, figure(p - vec2(0.04f, -0.05f)));
      ground *= 1 - 0.5f * shadow;
      out.Over(ground, Coverage(r - 0.87f, pixel));

      // The piece: ivory, bevelled towards its edges, with a dark line round it.
      const float d = figure(p);
      if (d < pixel) {
        const float e = pixel * 0.5f;
        vec2 n{figure(p + vec2(e, 0)) - d, figure(p + vec2(0, e)) - d};
        n = glm::length(n) > 0 ? glm::normalize(n) : vec2(0);
        const float bevel = 1 - Smooth(0.0f, 0.08f, -d);
        const float lit = 1 + 0.45f * bevel * glm::dot(n, light) - 0.12f * (0.6f - p.y) * 0.5f;
        vec3 ivory = vec3(0.95f, 0.91f, 0.82f) * std::clamp(lit, 0.45f, 1.25f);
        const float line = 1 - Smooth(pixel * 1.0f, pixel * 2.5f, -d);
        ivory = glm::mix(ivory, vec3(0.22f, 0.16f, 0.1f), line * 0.85f);
        out.Over(glm::min(ivory, vec3(1)), Coverage(d, pixel));
      }

      // The rim: gold, its bevel catching the same light.
      const float inner = 0.86f, outer = 0.985f;
      if (r > inner - pixel) {
        const float across = std::clamp((r - inner) / (outer - inner), 0.0f, 1.0f);
        const float bulge = std::sin(across * 3.14159f);
        const vec2 dir = r > 0 ? p / r : vec2(0);
        const float facing = glm::dot(dir, light) * (across < 0.5f ? -1.0f : 1.0f);
        vec3 gold = vec3(0.83f, 0.64f, 0.28f) * (0.7f + 0.35f * bulge + 0.3f * facing * bulge);
        const float seam = 1 - Smooth(0.0f, 0.12f, std::min(across, 1 - across));
        gold = glm::mix(gold, vec3(0.3f, 0.2f, 0.08f), seam * 0.6f);
        const float ring = Coverage(inner - r, pixel) * Coverage(r - outer, pixel);
        out.Over(glm::clamp(gold, vec3(0), vec3(1)), ring);
      }

      std::uint8_t* o = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      for (int c = 0; c < 3; ++c) {
        o[c] = static_cast<std::uint8_t>(std::lround(std::clamp(out.rgb[c], 0.0f, 1.0f) * 255));
      }
      o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(out.a, 0.0f, 1.0f) * 255));
    }
  }
}

// Two arrows chasing each other round a board: turn the board.
float RotateIcon(vec2 p) {
  const float r = glm::length(p);
  float ring = std::abs(r - 0.55f) - 0.09f;
  const float angle = std::atan2(p.y, p.x);
  // Two gaps where the arrow heads sit.
  const float gap = std::min(std::abs(std::remainder(angle - 0.5f, 3.14159f)), 3.0f);
  ring = std::max(ring, 0.32f - gap);
  float d = ring;
  for (float s : {1.0f, -1.0f}) {
    const vec2 tip = s * vec2(std::cos(0.5f - 0.32f), std::sin(0.5f - 0.32f)) * 0.55f;
    const vec2 along = s * vec2(-std::sin(0.18f), std::cos(0.18f));
    const vec2 side = vec2(along.y, -along.x);
    const vec2 head[] = {tip + along * 0.3f, tip + side * 0.24f, tip - side * 0.24f};
    const vec2 wound[] = {head[0], head[2], head[1]};
    d = Union(d, Polygon(p, s > 0 ? std::span<const vec2>(head) : std::span<const vec2>(wound)));
  }
  return Union(d, Box(p, {0, 0}, {0.16f, 0.16f}, 0.03f));
}

// A door frame with an arrow walking out through its open side: leave.
float LeaveIcon(vec2 p) {
  float frame = std::abs(Box(p, {-0.3f, 0}, {0.42f, 0.78f}, 0.05f)) - 0.075f;
  frame = Cut(frame, Box(p, {0.12f, 0}, {0.12f, 0.26f}));
  static constexpr vec2 head[] = {{0.95f, 0}, {0.52f, 0.34f}, {0.52f, -0.34f}};
  const float arrow = Union(Box(p, {0.13f, 0}, {0.42f, 0.085f}, 0.02f), Polygon(p, head));
  return Union(frame, arrow);
}

// An arrow bending back over the top to the left: take a move back.
float TakebackIcon(vec2 p) {
  constexpr vec2 centre{0.1f, -0.12f};
  constexpr float radius = 0.5f;
  const vec2 q = p - centre;
  const float ring = std::abs(glm::length(q) - radius) - 0.085f;
  // The open wedge below, from straight left (where the head sits) round to
  // the lower right: angles -180 to -50 degrees, about its middle at -115.
  constexpr float kMiddle = -2.007f, kHalf = 1.134f;
  const float off = std::abs(std::remainder(std::atan2(q.y, q.x) - kMiddle, 6.28319f));
  float d = std::max(ring, (kHalf - off) * radius);
  const vec2 end = centre + vec2(-radius, 0);
  const vec2 head[] = {end + vec2(0.27f, 0.02f), end + vec2(0, -0.36f), end + vec2(-0.27f, 0.02f)};
  return Union(d, Polygon(p, head));
}

void PaintIcon(int size, float (*shape)(vec2), std::vector<std::uint8_t>& rgba) {
  const float pixel = 2.0f / static_cast<float>(size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const vec2 p{(px + 0.5f) * pixel - 1, 1 - (py + 0.5f) * pixel};
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      // White for the image's colour to tint, with a darker rim that keeps
      // the outline readable on any ground.
      const float d = shape(p);
      const float rim = 1 - Smooth(pixel * 1.5f, pixel * 4.0f, -d);
      o[0] = o[1] = o[2] = static_cast<std::uint8_t>(std::lround(255 * (1 - 0.45f * rim)));
      o[3] = static_cast<std::uint8_t>(std::lround(Coverage(d, pixel) * 255));
    }
  }
}

// A gold coin, lit from the upper left, with a raised rim and a star.
void PaintCoin(int size, std::vector<std::uint8_t>& rgba) {
  const float pixel = 2.0f / static_cast<float>(size);
  const vec2 light = glm::normalize(vec2(-0.55f, 0.83f));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const vec2 p{(px + 0.5f) * pixel - 1, 1 - (py + 0.5f) * pixel};
      const float r = glm::length(p);
      const vec2 dir = r > 0 ? p / r : vec2(0);
      float shade = 0.85f + 0.25f * glm::dot(p, light);
      if (r > 0.78f) {
        shade = 0.9f + 0.35f * glm::dot(dir, light);  // the rim catches the light
      }
      // Five points, stamped in.
      const float a = std::atan2(p.y, p.x) + 3.14159f / 2;
      const float star = 0.22f + 0.2f * std::pow(std::abs(std::cos(a * 2.5f)), 6.0f);
      if (r < star) {
        shade *= 1.15f;
      }
      const vec3 gold = glm::clamp(vec3(0.93f, 0.72f, 0.25f) * shade, vec3(0), vec3(1));
      const float seam = 1 - Smooth(0.0f, pixel * 2.5f, std::abs(r - 0.78f));
      const vec3 c = glm::mix(gold, vec3(0.45f, 0.3f, 0.08f), seam * 0.8f);
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      for (int k = 0; k < 3; ++k) {
        o[k] = static_cast<std::uint8_t>(std::lround(c[k] * 255));
      }
      o[3] = static_cast<std::uint8_t>(std::lround(Coverage(r - 0.97f, pixel) * 255));
    }
  }
}

// A small board for the rules' diagrams: eight by eight squares of the match
// board's two woods inside a thin dark frame. Row 0 is the picture's bottom.
void PaintBoard(int size, std::vector<std::uint8_t>& rgba) {
  const float frame = static_cast<float>(size) / 40;
  const float square = (static_cast<float>(size) - 2 * frame) / 8;
  const vec3 light{0.93f, 0.84f, 0.66f}, dark{0.62f, 0.41f, 0.24f}, edge{0.2f, 0.13f, 0.08f};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const float fx = (static_cast<float>(px) + 0.5f - frame) / square;
      const float fy = (static_cast<float>(size - 1 - py) + 0.5f - frame) / square;
      vec3 c = edge;
      if (fx >= 0 && fx < 8 && fy >= 0 && fy < 8) {
        // (0, 0) is a dark square, as on the match board.
        const bool isDark = (static_cast<int>(fx) + static_cast<int>(fy)) % 2 == 0;
        c = isDark ? dark : light;
        // A faint grain across each square keeps it from looking flat.
        c *= 0.96f + 0.04f * std::sin(fy * 37.0f + std::sin(fx * 5.0f) * 2.0f);
      }
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      for (int k = 0; k < 3; ++k) {
        o[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
      }
      o[3] = 255;
    }
  }
}

// White shapes for the image's colour to tint: a square's wash, a disc where
// a piece may go, a ring round a piece it may take.
float SquareMark(vec2 p) {
  return Box(p, {0, 0}, {0.98f, 0.98f}, 0.06f);
}
float DotMark(vec2 p) {
  return Circle(p, {0, 0}, 0.4f);
}
float RingMark(vec2 p) {
  return std::abs(Circle(p, {0, 0}, 0.8f)) - 0.12f;
}

void PaintMark(int size, float (*shape)(vec2), std::vector<std::uint8_t>& rgba) {
  const float pixel = 2.0f / static_cast<float>(size);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const vec2 p{(px + 0.5f) * pixel - 1, 1 - (py + 0.5f) * pixel};
      std::uint8_t* o = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      o[0] = o[1] = o[2] = 255;
      o[3] = static_cast<std::uint8_t>(std::lround(Coverage(shape(p), pixel) * 255));
    }
  }
}

// Two beamed eighth notes: the music plays.
float MusicIcon(vec2 p) {
  float d = Ellipse(Rotate(p - vec2(-0.34f, -0.42f), 20), {0, 0}, {0.2f, 0.14f});
  d = Union(d, Ellipse(Rotate(p - vec2(0.4f, -0.28f), 20), {0, 0}, {0.2f, 0.14f}));
  d = Union(d, Box(p, {-0.17f, 0.08f}, {0.05f, 0.5f}));
  d = Union(d, Box(p, {0.57f, 0.22f}, {0.05f, 0.5f}));
  static constexpr vec2 beam[] = {{-0.22f, 0.46f}, {0.62f, 0.6f}, {0.62f, 0.78f}, {-0.22f, 0.64f}};
  return Union(d, Polygon(p, beam));
}

// The notes struck through: the music is muted.
float MutedIcon(vec2 p) {
  const float strike = Box(Rotate(p, -45), {0, 0}, {0.95f, 0.07f}, 0.04f);
  // A gap round the stroke keeps it apart from the notes.
  return Union(Cut(MusicIcon(p), Box(Rotate(p, -45), {0, 0}, {1.2f, 0.16f})), strike);
}

// A tree for the park: a round crown on a trunk.
float TreeIcon(vec2 p) {
  float d = Box(p, {0, -0.5f}, {0.09f, 0.32f}, 0.02f);
  d = Union(d, Circle(p, {0, 0.18f}, 0.42f));
  d = Union(d, Circle(p, {-0.3f, -0.02f}, 0.28f));
  return Union(d, Circle(p, {0.3f, -0.02f}, 0.28f));
}

struct Icon {
  std::string_view name;
  float (*shape)(vec2);
};

// The interface's icons and the pieces alone (the promotion choices), white
// for the image's colour to tint.
constexpr std::array<Icon, 12> kIcons{{
    {"Icons/Rotate", RotateIcon},
    {"Icons/Leave", LeaveIcon},
    {"Icons/Takeback", TakebackIcon},
    {"Icons/Tree", TreeIcon},
    {"UI/SwitchOn", MusicIcon},
    {"UI/SwitchOff", MutedIcon},
    {"Icons/King", King},
    {"Icons/Queen", Queen},
    {"Icons/Rook", Giant},
    {"Icons/Bishop", Bishop},
    {"Icons/Knight", Knight},
    {"Icons/Pawn", Pawn},
}};

constexpr std::array<Icon, 3> kMarks{{
    {"UI/Square", SquareMark},
    {"UI/Dot", DotMark},
    {"UI/Ring", RingMark},
}};

}  // namespace

bool SpriteArt::Paint(std::string_view name, int size, std::vector<std::uint8_t>& rgba) {
  if (size <= 0 || size > 4096) {
    return false;
  }
  if (name.starts_with("Adverts/")) {
    return AdvertArt::Paint(name, size, rgba);
  }
  const auto avatar = std::ranges::find(kAvatars, name, &Avatar::name);
  const auto icon = std::ranges::find(kIcons, name, &Icon::name);
  const bool coin = name == "Icons/Coin";
  const bool board = name == "UI/Board";
  const auto mark = std::ranges::find(kMarks, name, &Icon::name);
  if (avatar == kAvatars.end() && icon == kIcons.end() && mark == kMarks.end() && !coin && !board) {
    return false;
  }
  rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  if (board) {
    PaintBoard(size, rgba);
  } else if (mark != kMarks.end()) {
    PaintMark(size, mark->shape, rgba);
  } else if (coin) {
    PaintCoin(size, rgba);
  } else if (icon != kIcons.end()) {
    PaintIcon(size, icon->shape, rgba);
  } else {
    PaintMedallion(size, avatar->field, avatar->figure, rgba);
  }
  return true;
}

}  // namespace engine
