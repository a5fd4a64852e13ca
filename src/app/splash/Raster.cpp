/*
 * Draws a mesh in two stages: Draw projects the vertices and has Fill record the nearest surface's
 * position and normal at each pixel, then Shade lights each covered pixel once. Colour is written
 * only where coverage is set, so whatever the caller put in the colour buffer stays as background.
 * Depth and coverage last from one Draw to the next until ClearDepth resets them; it leaves colour
 * alone.
 */
#include "app/splash/Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace splash {

// The other buffers take their size from colour_, so it has to stay declared ahead of them in the
// class.
Raster::Raster(int width, int height)
    : width_(width),
      height_(height),
      colour_(static_cast<std::size_t>(width) * height, glm::vec3(0)),
      depth_(colour_.size(), 1.0f),
      coverage_(colour_.size(), 0.0f),
      world_(colour_.size()),
      normal_(colour_.size()) {}

void Raster::ClearDepth() {
  std::fill(depth_.begin(), depth_.end(), 1.0f);
  std::fill(coverage_.begin(), coverage_.end(), 0.0f);
}

void Raster::Draw(const assets::Mesh& mesh, const glm::mat4& model, const glm::mat4& viewProjection,
                  const glm::vec3& eye, const glm::vec3& tint) {
  // The inverse transpose keeps normals at right angles to the surface under uneven scaling. Their
  // length may change, which Shade evens out.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  std::vector<Projected> p(mesh.vertices.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec4 world = model * glm::vec4(mesh.vertices[i].position, 1);
    const glm::vec4 clip = viewProjection * world;
    const float invW = 1.0f / clip.w;
    // Maps -1..1 to pixels with y turned over, so y = 1 lands on row 0. The depth formula expects
    // clip space with z from -1 to 1.
    p[i].screen = {(clip.x * invW * 0.5f + 0.5f) * static_cast<float>(width_),
                   (0.5f - clip.y * invW * 0.5f) * static_cast<float>(height_),
                   clip.z * invW * 0.5f + 0.5f};
    p[i].invW = invW;
    p[i].world = glm::vec3(world);
    p[i].normal = normalMatrix * mesh.vertices[i].normal;
  }
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Fill(p[mesh.indices[t]], p[mesh.indices[t + 1]], p[mesh.indices[t + 2]]);
  }
  for (std::size_t i = 0; i < colour_.size(); ++i) {
    // Coverage left from an earlier mesh counts here too: without ClearDepth in between, its
    // pixels are lit again with this tint.
    if (coverage_[i] > 0) {
      colour_[i] = Shade(world_[i], normal_[i], eye, tint);
    }
  }
}

void Raster::Fill(const Projected& a, const Projected& b, const Projected& c) {
  const auto edge = [](const glm::vec3& p, const glm::vec3& q, float x, float y) {
    return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
  };
  // Twice the signed area. With y down, corners (0,10), (10,10), (0,0) give -100 and are drawn;
  // the reverse order gives +100 and is skipped. Zero is skipped too, so the divisions below are
  // sound. A triangle with a corner behind the eye is dropped whole, not clipped.
  const float area = edge(a.screen, b.screen, c.screen.x, c.screen.y);
  // Screen y runs down, so a face turned to the camera winds the other way.
  if (area >= 0 || a.invW <= 0 || b.invW <= 0 || c.invW <= 0) {
    return;
  }
  // The box is cut to the picture, which keeps the buffer indices in range; for a triangle wholly
  // off screen the loops run zero times.
  const int x0 =
      std::max(0, static_cast<int>(std::floor(std::min({a.screen.x, b.screen.x, c.screen.x}))));
  const int x1 = std::min(
      width_ - 1, static_cast<int>(std::ceil(std::max({a.screen.x, b.screen.x, c.screen.x}))));
  const int y0 =
      std::max(0, static_cast<int>(std::floor(std::min({a.screen.y, b.screen.y, c.screen.y}))));
  const int y1 = std::min(
      height_ - 1, static_cast<int>(std::ceil(std::max({a.screen.y, b.screen.y, c.screen.y}))));
  for (int y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    for (int x = x0; x <= x1; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      // Inside the triangle the edge values and the area are all negative, so the weights come out
      // positive; they sum to 1.
      const float wa = edge(b.screen, c.screen, px, py) / area;
      const float wb = edge(c.screen, a.screen, px, py) / area;
      const float wc = 1.0f - wa - wb;
      if (wa < 0 || wb < 0 || wc < 0) {
        continue;
      }
      const float z = wa * a.screen.z + wb * b.screen.z + wc * c.screen.z;
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      // On equal depth the first triangle stays. Cleared depth is 1, so anything at or beyond the
      // far plane is refused as well.
      if (z >= depth_[i]) {
        continue;
      }
      depth_[i] = z;
      coverage_[i] = 1;
      // Perspective-correct: interpolate over 1/w.
      const float ia = wa * a.invW, ib = wb * b.invW, ic = wc * c.invW;
      // Halfway on screen between corners with w = 1 and w = 3, the shares are 0.5 and 0.167, so
      // the nearer corner counts for 75%.
      const float sum = ia + ib + ic;
      world_[i] = (a.world * ia + b.world * ib + c.world * ic) / sum;
      normal_[i] = (a.normal * ia + b.normal * ib + c.normal * ic) / sum;
    }
  }
}

glm::vec3 Raster::Shade(const glm::vec3& world, glm::vec3 normal, const glm::vec3& eye,
                        const glm::vec3& tint) const {
  const float len = glm::length(normal);
  // Interpolated normals can cancel out to nearly nothing; pointing up instead avoids a division
  // by zero.
  normal = len > 1e-6f ? normal / len : glm::vec3(0, 1, 0);
  const glm::vec3 view = glm::normalize(eye - world);
  if (glm::dot(normal, view) < 0) {
    normal = -normal;
  }
  // A warm key from the upper left, a cool fill from the right, a rim behind.
  struct Lamp {
    glm::vec3 towards;
    glm::vec3 colour;
    float shine;
  };
  static const Lamp kLamps[] = {
      {glm::normalize(glm::vec3(-0.6f, 0.8f, 0.7f)), {1.25f, 1.0f, 0.72f}, 0.55f},
      {glm::normalize(glm::vec3(0.8f, 0.3f, 0.4f)), {0.22f, 0.26f, 0.36f}, 0.1f},
      {glm::normalize(glm::vec3(0.2f, 0.5f, -1.0f)), {0.9f, 0.7f, 0.45f}, 0.8f},
  };
  glm::vec3 lit = tint * glm::vec3(0.08f, 0.065f, 0.06f);
  for (const Lamp& lamp : kLamps) {
    const float diffuse = std::max(0.0f, glm::dot(normal, lamp.towards));
    // The highlight is strongest where the normal lies midway between lamp and eye. The power of
    // 48 keeps it small: a cosine of 0.95 already drops to about 0.09. It is not multiplied by the
    // tint, so it takes the lamp's colour.
    const glm::vec3 half = glm::normalize(lamp.towards + view);
    const float specular = std::pow(std::max(0.0f, glm::dot(normal, half)), 48.0f);
    lit += lamp.colour * (tint * diffuse + glm::vec3(specular * lamp.shine));
  }
  // Near 0 where the surface faces the eye and 1 where it is seen edge on, which outlines the
  // piece.
  const float rim = std::pow(1.0f - std::max(0.0f, glm::dot(normal, view)), 3.0f);
  lit += glm::vec3(1.0f, 0.78f, 0.45f) * rim * 0.35f;
  return lit;
}

}  // namespace splash
