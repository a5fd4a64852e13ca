#include "engine/assets/BoardMeshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace assets {

namespace {

glm::vec2 BoardUv(float x, float z) {
  return {(x + kBoardFrame) / kBoardSpan, (z + kBoardFrame) / kBoardSpan};
}

void Quad(Mesh& m, const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {a, b, c, d});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A closed outline round the square's centre, its points in increasing angle.
std::vector<glm::vec2> Circle(float radius) {
  constexpr int kSteps = 40;
  std::vector<glm::vec2> loop;
  for (int i = 0; i < kSteps; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps;
    loop.push_back(radius * glm::vec2(std::cos(a), std::sin(a)));
  }
  return loop;
}
std::vector<glm::vec2> Square(float half) {
  return {{half, half}, {-half, half}, {-half, -half}, {half, -half}};
}
std::vector<glm::vec2> Scaled(const std::vector<glm::vec2>& loop, float by) {
  std::vector<glm::vec2> out;
  for (const glm::vec2& p : loop) {
    out.push_back(p * by);
  }
  return out;
}

// The band between two outlines of as many points (inner may be all centre).
// The texture coordinates sit on the edge, where markers draw most opaque.
Mesh Band(const std::vector<glm::vec2>& inner, const std::vector<glm::vec2>& outer) {
  Mesh m;
  const auto n = static_cast<std::uint32_t>(outer.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    m.vertices.push_back({{inner[i].x, 0, inner[i].y}, {0, 1, 0}, {1, 0.5f}});
    m.vertices.push_back({{outer[i].x, 0, outer[i].y}, {0, 1, 0}, {1, 0.5f}});
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t in = 2 * i, out = in + 1, nextIn = 2 * ((i + 1) % n), nextOut = nextIn + 1;
    // Counter-clockwise seen from above, as the square marker's fan.
    m.indices.insert(m.indices.end(), {in, nextOut, out, in, nextIn, nextOut});
  }
  return m;
}

// An upright rectangle lying flat, counter-clockwise seen from above.
void FlatRect(Mesh& m, float x0, float z0, float x1, float z1) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const glm::vec2 p : {glm::vec2(x0, z0), {x0, z1}, {x1, z1}, {x1, z0}}) {
    m.vertices.push_back({{p.x, 0, p.y}, {0, 1, 0}, {1, 0.5f}});
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Brackets in the square's four corners, each arm `arm` long and `width` wide
// from the corner at `half`, grown by `grow` on every side.
Mesh Corners(float half, float arm, float width, float grow) {
  Mesh m;
  for (const float sx : {-1.0f, 1.0f}) {
    for (const float sz : {-1.0f, 1.0f}) {
      const float cx = sx * half, cz = sz * half;
      auto rect = [&](float ax, float az, float bx, float bz) {
        FlatRect(m, std::min(ax, bx) - grow, std::min(az, bz) - grow, std::max(ax, bx) + grow,
                 std::max(az, bz) + grow);
      };
      rect(cx, cz, cx - sx * arm, cz - sz * width);
      rect(cx, cz - sz * width, cx - sx * width, cz - sz * arm);
    }
  }
  return m;
}

constexpr float kDot = 0.15f, kRingIn = 0.36f, kRingOut = 0.44f;
constexpr float kFrameIn = 0.39f, kFrameOut = 0.47f, kOutline = 0.03f;
// Inside the selection's frame, so that both show on one square.
constexpr float kCursorIn = 0.26f, kCursorOut = 0.33f;

}  // namespace

Mesh DotMesh() {
  return Band(Scaled(Circle(1), 0), Circle(kDot));
}
Mesh DotOutlineMesh() {
  return Band(Scaled(Circle(1), 0), Circle(kDot + kOutline));
}
Mesh RingMesh() {
  return Band(Circle(kRingIn), Circle(kRingOut));
}
Mesh RingOutlineMesh() {
  return Band(Circle(kRingIn - kOutline), Circle(kRingOut + kOutline));
}
Mesh FrameMesh() {
  return Band(Square(kFrameIn), Square(kFrameOut));
}
Mesh FrameOutlineMesh() {
  return Band(Square(kFrameIn - kOutline), Square(kFrameOut + kOutline / 2));
}
Mesh CornersMesh() {
  return Corners(kFrameOut, 0.2f, 0.08f, 0);
}
Mesh CornersOutlineMesh() {
  return Corners(kFrameOut, 0.2f, 0.08f, kOutline / 2);
}
Mesh SquareMesh() {
  return Band(Scaled(Square(1), 0), Square(kFrameOut));
}
Mesh SquareOutlineMesh() {
  return Band(Scaled(Square(1), 0), Square(kFrameOut + kOutline / 2));
}

Mesh CursorMesh() {
  return Band(Square(kCursorIn), Square(kCursorOut));
}
Mesh CursorOutlineMesh() {
  return Band(Square(kCursorIn - kOutline), Square(kCursorOut + kOutline));
}

Mesh BoardMesh() {
  Mesh m;
  const float lo = -kBoardFrame, hi = 8 + kBoardFrame;
  const float bevel = 0.06f;
  const float bottom = -kBoardThickness;
  // The top, then a bevel and a side along each edge, walking round from -Z.
  Quad(m, {{lo + bevel, 0, lo + bevel}, {0, 1, 0}, BoardUv(lo + bevel, lo + bevel)},
       {{lo + bevel, 0, hi - bevel}, {0, 1, 0}, BoardUv(lo + bevel, hi - bevel)},
       {{hi - bevel, 0, hi - bevel}, {0, 1, 0}, BoardUv(hi - bevel, hi - bevel)},
       {{hi - bevel, 0, lo + bevel}, {0, 1, 0}, BoardUv(hi - bevel, lo + bevel)});
  const glm::vec3 corners[] = {{lo, 0, lo}, {hi, 0, lo}, {hi, 0, hi}, {lo, 0, hi}};
  const glm::vec3 inward[] = {{1, 0, 1}, {-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 a = corners[i], b = corners[(i + 1) % 4];
    const glm::vec3 ai = a + inward[i] * bevel, bi = b + inward[(i + 1) % 4] * bevel;
    const glm::vec3 edge = glm::normalize(b - a);
    const glm::vec3 out = glm::vec3(edge.z, 0, -edge.x);  // the edge's outward side
    const glm::vec3 bevelNormal = glm::normalize(out + glm::vec3(0, 1, 0));
    const float len = glm::length(b - a);
    // Frame wood runs along the edge: u along it, v across the border rows.
    auto uv = [&](float along, float across) { return glm::vec2(along / kBoardSpan, across); };
    const glm::vec3 down(0, -bevel, 0);
    Quad(m, {ai, bevelNormal, uv(0, 0.02f)}, {bi, bevelNormal, uv(len, 0.02f)},
         {b + down, bevelNormal, uv(len, 0.0f)}, {a + down, bevelNormal, uv(0, 0.0f)});
    const glm::vec3 base(0, bottom, 0);
    Quad(m, {a + down, out, uv(0, 0.03f)}, {b + down, out, uv(len, 0.03f)},
         {glm::vec3(b.x, 0, b.z) + base, out, uv(len, 0.01f)},
         {glm::vec3(a.x, 0, a.z) + base, out, uv(0, 0.01f)});
  }
  Quad(m, {{lo, bottom, lo}, {0, -1, 0}, {0, 0}}, {{hi, bottom, lo}, {0, -1, 0}, {1, 0}},
       {{hi, bottom, hi}, {0, -1, 0}, {1, 1}}, {{lo, bottom, hi}, {0, -1, 0}, {0, 1}});
  return m;
}

Mesh MarkerMesh() {
  Mesh m;
  const float half = 0.44f, round = 0.12f;
  constexpr int kCornerSteps = 5;
  // A fan from the centre round the outline, corners rounded.
  m.vertices.push_back({{0, 0, 0}, {0, 1, 0}, {0.5f, 0.5f}});
  const glm::vec2 centres[] = {{half - round, half - round},
                               {-(half - round), half - round},
                               {-(half - round), -(half - round)},
                               {half - round, -(half - round)}};
  for (int c = 0; c < 4; ++c) {
    for (int s = 0; s <= kCornerSteps; ++s) {
      const float a = (static_cast<float>(c) + static_cast<float>(s) / kCornerSteps) *
                      std::numbers::pi_v<float> / 2;
      const glm::vec2 p = centres[c] + round * glm::vec2(std::cos(a), std::sin(a));
      m.vertices.push_back(
          {{p.x, 0, p.y}, {0, 1, 0}, {p.x / (2 * half) + 0.5f, p.y / (2 * half) + 0.5f}});
    }
  }
  const auto ring = static_cast<std::uint32_t>(m.vertices.size() - 1);
  for (std::uint32_t i = 0; i < ring; ++i) {
    // Counter-clockwise seen from above (+Y): cross of (x, z)-plane edges points up.
    m.indices.insert(m.indices.end(), {0, 1 + (i + 1) % ring, 1 + i});
  }
  return m;
}

}  // namespace assets
