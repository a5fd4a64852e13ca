#include <algorithm>
#include <cassert>

#include "engine/assets/Shapes.h"

namespace assets {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

float SignedArea(const std::vector<glm::vec2>& p) {
  float area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    area += Cross(p[i], p[(i + 1) % p.size()]);
  }
  return area / 2;
}

bool Inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Each corner moved inwards by `d` along the bisector of its two edges.
std::vector<glm::vec2> Inset(const std::vector<glm::vec2>& p, float d) {
  std::vector<glm::vec2> out(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 prev = p[(i + p.size() - 1) % p.size()], next = p[(i + 1) % p.size()];
    const glm::vec2 e1 = glm::normalize(p[i] - prev), e2 = glm::normalize(next - p[i]);
    const glm::vec2 n1(-e1.y, e1.x), n2(-e2.y, e2.x);  // inward on a counter-clockwise outline
    const glm::vec2 sum = n1 + n2;
    const glm::vec2 miter = glm::length(sum) > 1e-6f ? glm::normalize(sum) : n1;
    out[i] = p[i] + miter * (d / std::max(glm::dot(miter, n1), 0.35f));
  }
  return out;
}

}  // namespace

std::vector<std::uint32_t> Triangulate(const std::vector<glm::vec2>& polygon) {
  std::vector<std::uint32_t> left(polygon.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<std::uint32_t>(i);
  }
  std::vector<std::uint32_t> out;
  while (left.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      const std::uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                          ic = left[(i + 1) % left.size()];
      const glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
      if (Cross(b - a, c - b) <= 0) {
        continue;  // reflex or flat: not an ear
      }
      bool empty = true;
      for (std::uint32_t k : left) {
        if (k != ia && k != ib && k != ic && Inside(polygon[k], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (empty) {
        out.insert(out.end(), {ia, ib, ic});
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        clipped = true;
        break;
      }
    }
    if (!clipped) {
      break;  // not a simple polygon: leave the rest open rather than loop
    }
  }
  if (left.size() == 3) {
    out.insert(out.end(), {left[0], left[1], left[2]});
  }
  return out;
}

Mesh Extrude(const std::vector<glm::vec2>& outline, float halfWidth, float bevel,
             const std::function<float(glm::vec2)>& widthScale) {
  std::vector<glm::vec2> p = outline;
  if (SignedArea(p) < 0) {
    std::reverse(p.begin(), p.end());
  }
  const std::vector<glm::vec2> inset = Inset(p, bevel);
  const std::size_t n = p.size();
  auto width = [&](std::size_t i) { return halfWidth * (widthScale ? widthScale(p[i]) : 1.0f); };
  // Four rings from -x to +x: the back cap's rim, the flank's two edges, the front cap's rim.
  auto at = [&](int ring, std::size_t i) {
    const float w = width(i);
    const float x = ring == 0 ? -w : ring == 1 ? -w + bevel : ring == 2 ? w - bevel : w;
    const glm::vec2 q = ring == 0 || ring == 3 ? inset[i] : p[i];
    return glm::vec3(x, q.y, q.x);
  };

  // Without a bevel the cap rims are the flank's own edges.
  const std::vector<int> rings = bevel > 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{1, 2};
  Mesh flat;
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = (i + 1) % n;
      flat.AddFlatTriangle(at(rings[r], i), at(rings[r + 1], i), at(rings[r], k));
      flat.AddFlatTriangle(at(rings[r + 1], i), at(rings[r + 1], k), at(rings[r], k));
    }
  }
  const std::vector<std::uint32_t> caps = Triangulate(bevel > 0 ? inset : p);
  const int back = rings.front(), front = rings.back();
  for (std::size_t t = 0; t + 2 < caps.size(); t += 3) {
    const std::uint32_t a = caps[t], b = caps[t + 1], c = caps[t + 2];
    flat.AddFlatTriangle(at(back, a), at(back, b), at(back, c));
    flat.AddFlatTriangle(at(front, a), at(front, c), at(front, b));
  }
  return SmoothNormals(flat, 50);
}

}  // namespace assets
