#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/assets/Mesh.h"

namespace splash {

// A small software renderer: a depth-buffered, perspective-correct triangle
// filler with per-pixel lighting, enough to draw one piece for the intro.
class Raster {
 public:
  Raster(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Linear colour, rows from the top.
  std::vector<glm::vec3>& colour() { return colour_; }
  const std::vector<glm::vec3>& colour() const { return colour_; }
  // Covered pixels, for the shadow under a piece: 1 where the mesh was drawn.
  const std::vector<float>& coverage() const { return coverage_; }

  void ClearDepth();
  // Draws `mesh` moved by `model`, seen through `viewProjection`, lit from
  // the camera position `eye`, in `tint` (linear).
  void Draw(const assets::Mesh& mesh, const glm::mat4& model, const glm::mat4& viewProjection,
            const glm::vec3& eye, const glm::vec3& tint);

 private:
  struct Projected {
    glm::vec3 screen;  // x, y in pixels, z depth 0..1
    float invW;
    glm::vec3 world;
    glm::vec3 normal;
  };
  void Fill(const Projected& a, const Projected& b, const Projected& c);
  glm::vec3 Shade(const glm::vec3& world, glm::vec3 normal, const glm::vec3& eye,
                  const glm::vec3& tint) const;

  int width_;
  int height_;
  std::vector<glm::vec3> colour_;
  std::vector<float> depth_;
  std::vector<float> coverage_;
  // What the nearest surface is at each pixel: lit once, after the whole
  // mesh is in, rather than every time a nearer triangle covers it.
  std::vector<glm::vec3> world_;
  std::vector<glm::vec3> normal_;
};

}  // namespace splash
