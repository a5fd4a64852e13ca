#pragma once

#include <epoxy/gl.h>

#include "engine/assets/Mesh.h"

namespace engine::gl {

// A mesh in GPU buffers, uploaded once.
class GpuMesh {
 public:
  explicit GpuMesh(const assets::Mesh& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;
  // A sphere round the mesh, in its own space: what draws first and what casts.
  const glm::vec3& centre() const { return centre_; }
  float radius() const { return radius_; }

 private:
  GLuint vao_ = 0;
  GLuint buffers_[2] = {0, 0};
  GLsizei count_ = 0;
  glm::vec3 centre_{0};
  float radius_ = 0;
};

}  // namespace engine::gl
