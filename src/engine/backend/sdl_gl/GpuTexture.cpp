#include "engine/backend/sdl_gl/GpuTexture.h"

#include <algorithm>
#include <utility>

namespace engine::gl {

GpuTexture GpuTexture::Picture(const assets::Image& image, bool repeat) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // One mip level a sample, not two: half the texel reads of trilinear.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return {id, GL_TEXTURE_2D};
}

GpuTexture GpuTexture::Cube(const std::array<assets::Image, 6>& faces) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_CUBE_MAP, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (int f = 0; f < 6; ++f) {
    glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f), 0, GL_RGBA8,
                 faces[f].width, faces[f].height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 faces[f].rgba.data());
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum axis : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, axis, GL_CLAMP_TO_EDGE);
  }
  return {id, GL_TEXTURE_CUBE_MAP};
}

GpuTexture GpuTexture::White() {
  assets::Image white(1, 1);
  return Picture(white, true);
}

GpuTexture::~GpuTexture() {
  if (id_ != 0) {
    glDeleteTextures(1, &id_);
  }
}

GpuTexture& GpuTexture::operator=(GpuTexture&& other) noexcept {
  std::swap(id_, other.id_);
  std::swap(target_, other.target_);
  return *this;
}

void GpuTexture::Bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(target_, id_);
}

}  // namespace engine::gl
