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

 private:
  GLuint vao_ = 0;
  GLuint buffers_[2] = {0, 0};
  GLsizei count_ = 0;
};

}  // namespace engine::gl
