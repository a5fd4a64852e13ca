#include "engine/backend/sdl_gl/SceneTarget.h"

#include "engine/backend/sdl_gl/Shaders.h"

namespace engine::gl {

namespace {

GLuint Renderbuffer(GLenum format, int width, int height, int samples) {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return id;
}

void DeleteRenderbuffer(GLuint& id) {
  if (id != 0) {
    glDeleteRenderbuffers(1, &id);
    id = 0;
  }
}

void DeleteFramebuffer(GLuint& id) {
  if (id != 0) {
    glDeleteFramebuffers(1, &id);
    id = 0;
  }
}

}  // namespace

SceneTarget::~SceneTarget() {
  Release();
  if (emptyVao_ != 0) {
    glDeleteVertexArrays(1, &emptyVao_);
  }
}

std::string SceneTarget::Init() {
  if (std::string error = copy_.Build(kCopyVertex, kCopyFragment, "copy"); !error.empty()) {
    return error;
  }
  pictureUniform_ = copy_.Uniform("uPicture");
  scaleUniform_ = copy_.Uniform("uScale");
  limitUniform_ = copy_.Uniform("uLimit");
  glGenVertexArrays(1, &emptyVao_);
  return "";
}

void SceneTarget::Release() {
  DeleteFramebuffer(resolveFramebuffer_);
  DeleteFramebuffer(msFramebuffer_);
  DeleteRenderbuffer(depth_);
  DeleteRenderbuffer(msColor_);
  DeleteRenderbuffer(msDepth_);
  if (texture_ != 0) {
    glDeleteTextures(1, &texture_);
    texture_ = 0;
  }
}

bool SceneTarget::Fit(int width, int height, int samples) {
  if (width == width_ && height == height_ && samples == samples_) {
    return false;
  }
  Release();
  width_ = shownWidth_ = width;
  height_ = shownHeight_ = height;
  samples_ = samples;
  filter_ = GL_NEAREST;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  bool complete = true;
  if (samples > 0) {
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    msColor_ = Renderbuffer(GL_RGBA8, width, height, samples);
    msDepth_ = Renderbuffer(GL_DEPTH_COMPONENT24, width, height, samples);
    glGenFramebuffers(1, &msFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  } else {
    depth_ = Renderbuffer(GL_DEPTH_COMPONENT24, width, height, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (!complete) {
    Release();
  }
  return true;
}

void SceneTarget::Resolve(int width, int height) {
  shownWidth_ = width;
  shownHeight_ = height;
  if (msFramebuffer_ == 0) {
    return;
  }
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void SceneTarget::CopyPart(const SceneTarget& from, int x0, int y0, int x1, int y1) {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from.drawFramebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer());
  glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

void SceneTarget::Present(GLuint target) {
  // A blit cannot write a multisampled window; a triangle can. Its texture
  // coordinates fall on texel centres, so a whole picture is copied exactly;
  // a part is stretched with the filter.
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  copy_.Use();
  glUniform1i(pictureUniform_, 0);
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  glUniform2f(scaleUniform_, static_cast<float>(shownWidth_) / w,
              static_cast<float>(shownHeight_) / h);
  glUniform2f(limitUniform_, (static_cast<float>(shownWidth_) - 0.5f) / w,
              (static_cast<float>(shownHeight_) - 0.5f) / h);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  const GLint filter = shownWidth_ == width_ && shownHeight_ == height_ ? GL_NEAREST : GL_LINEAR;
  if (filter != filter_) {
    filter_ = filter;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  }
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace engine::gl
