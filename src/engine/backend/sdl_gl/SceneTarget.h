#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/backend/sdl_gl/GlProgram.h"

namespace engine::gl {

// An offscreen colour and depth target the world is drawn into, kept between
// frames so that a picture nothing has changed is copied rather than drawn
// again. Multisampled when the window is, resolved into a texture that is
// copied onto the window with a full-screen triangle. A picture may fill only
// its lower left part (drawn at a lower resolution while everything moves):
// the copy then stretches it over the window.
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
  int width() const { return width_; }
  int height() const { return height_; }
  // After drawing the lower left `width` by `height` pixels: folds their
  // samples into the texture (nothing when single-sampled) and records that
  // the picture is that part.
  void Resolve(int width, int height);
  // Copies the colour and depth of the pixels from (x0, y0) up to (x1, y1)
  // from `from`, a target of the same size and sample count. The scissor
  // test must be off.
  void CopyPart(const SceneTarget& from, int x0, int y0, int x1, int y1);
  // Copies the picture into `target` at the origin, pixel for pixel or
  // stretched to the target's size. Leaves `target` bound, the program and
  // vertex array unbound.
  void Present(GLuint target);

 private:
  void Release();

  GlProgram copy_;
  GLint pictureUniform_ = -1, scaleUniform_ = -1, limitUniform_ = -1;
  GLuint emptyVao_ = 0;
  GLuint texture_ = 0, depth_ = 0, resolveFramebuffer_ = 0;
  GLuint msColor_ = 0, msDepth_ = 0, msFramebuffer_ = 0;
  int width_ = 0, height_ = 0, samples_ = -1;
  int shownWidth_ = 0, shownHeight_ = 0;  // the part the picture fills
  GLint filter_ = 0;                      // the texture's filter now
};

}  // namespace engine::gl
