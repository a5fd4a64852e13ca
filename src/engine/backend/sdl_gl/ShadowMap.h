#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// A depth texture seen from the main light, sampled with comparison so that
// four taps give soft edges.
class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // Returns "" or why the framebuffer cannot be used.
  std::string Create(int size);
  // Binds the map as the target, cleared, with its viewport.
  void BeginPass() const;
  void Bind(int unit) const;
  int size() const { return size_; }

 private:
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
  int size_ = 0;
};

}  // namespace engine::gl
