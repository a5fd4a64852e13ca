#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/backend/sdl_gl/GlProgram.h"

namespace engine::gl {

// An offscreen colour and depth target the world is drawn into, kept between
// frames so that a picture nothing has changed is copied rather than drawn
// again. Multisampled when the window is, resolved into a texture that is
// copied onto the window with a full-screen triangle.
class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Builds the copying program; returns "" or what failed.
  std::string Init();
  // Sizes the target; true when it was made anew and so holds no picture.
  // False with nothing to draw into if the driver refuses the size.
  bool Fit(int width, int height, int samples);
  bool usable() const { return resolveFramebuffer_ != 0; }
  // The framebuffer to draw the world into.
  GLuint drawFramebuffer() const {
    return msFramebuffer_ != 0 ? msFramebuffer_ : resolveFramebuffer_;
  }
  // After drawing: folds the samples into the texture (nothing when single-sampled).
  void Resolve() const;
  // Copies the picture, pixel for pixel, into `target` at the origin. Leaves
  // `target` bound, the program and vertex array unbound.
  void Present(GLuint target) const;

 private:
  void Release();

  GlProgram copy_;
  GLint pictureUniform_ = -1;
  GLuint emptyVao_ = 0;
  GLuint texture_ = 0, depth_ = 0, resolveFramebuffer_ = 0;
  GLuint msColor_ = 0, msDepth_ = 0, msFramebuffer_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
};

}  // namespace engine::gl
