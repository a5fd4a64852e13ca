#pragma once

#include <epoxy/gl.h>

#include <array>

#include "engine/assets/Image.h"

namespace engine::gl {

// A texture in GPU memory, uploaded once.
class GpuTexture {
 public:
  // A picture in display colours, mipmapped; `repeat` tiles it.
  static GpuTexture Picture(const assets::Image& image, bool repeat);
  // Six faces in OpenGL's order, colours kept as they are (a sky).
  static GpuTexture Cube(const std::array<assets::Image, 6>& faces);
  // One white texel, for materials without a picture.
  static GpuTexture White();

  GpuTexture() = default;
  ~GpuTexture();
  GpuTexture(GpuTexture&& other) noexcept : id_(other.id_), target_(other.target_) {
    other.id_ = 0;
  }
  GpuTexture& operator=(GpuTexture&& other) noexcept;
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;

  void Bind(int unit) const;

 private:
  GpuTexture(GLuint id, GLenum target) : id_(id), target_(target) {}
  GLuint id_ = 0;
  GLenum target_ = GL_TEXTURE_2D;
};

}  // namespace engine::gl
