#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// A linked vertex and fragment shader pair; owns the GL program.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Returns "" or what the driver said went wrong.
  std::string Build(const char* vertexSource, const char* fragmentSource, const char* name);
  void Use() const { glUseProgram(id_); }
  // -1 for a uniform the program does not use (setting it then does nothing).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::gl
