#include "engine/backend/sdl_gl/ImGuiGl.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("the interface's shader did not compile: ") + log;
  }
  return shader;
}

// Room for at least `bytes`, growing by half again so that a slowly growing
// interface does not reallocate every frame.
void Reserve(GLenum target, long bytes, long& capacity) {
  if (bytes > capacity) {
    capacity = bytes + bytes / 2;
    glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
  }
}

}  // namespace

ImGuiGl::~ImGuiGl() {
  if (fontTexture_) {
    glDeleteTextures(1, &fontTexture_);
  }
  if (ebo_) {
    glDeleteBuffers(1, &ebo_);
  }
  if (vbo_) {
    glDeleteBuffers(1, &vbo_);
  }
  if (vao_) {
    glDeleteVertexArrays(1, &vao_);
  }
  if (program_) {
    glDeleteProgram(program_);
  }
}

std::string ImGuiGl::Init() {
  std::string error;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (!error.empty()) {
    return error;
  }
  if (!linked) {
    return "the interface's shaders did not link";
  }
  projection_ = glGetUniformLocation(program_, "uProjection");
  sampler_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // kept by the vertex array
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);
  return "";
}

void ImGuiGl::UploadFonts() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // One channel, read as white with that coverage: a quarter of the bytes of
  // the same atlas in RGBA to hand the driver.
  atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
  if (!fontTexture_) {
    glGenTextures(1, &fontTexture_);
  }
  glBindTexture(GL_TEXTURE_2D, fontTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glBindTexture(GL_TEXTURE_2D, 0);
  atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));
  // The pixels live on the card now.
  atlas.ClearTexData();
}

void ImGuiGl::Render(const ImDrawData& data, int widthPx, int heightPx, const PixelRect* within) {
  if (widthPx <= 0 || heightPx <= 0 || data.CmdListsCount == 0) {
    return;
  }
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, widthPx, heightPx);

  // Pixels, origin top-left, onto clip space.
  const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
  const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
  const float ortho[4][4] = {{2.0f / (r - l), 0, 0, 0},
                             {0, 2.0f / (t - b), 0, 0},
                             {0, 0, -1, 0},
                             {(r + l) / (l - r), (t + b) / (b - t), 0, 1}};
  glUseProgram(program_);
  glUniformMatrix4fv(projection_, 1, GL_FALSE, &ortho[0][0]);
  glUniform1i(sampler_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  const float sx = static_cast<float>(widthPx) / data.DisplaySize.x;
  const float sy = static_cast<float>(heightPx) / data.DisplaySize.y;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const long vbytes = static_cast<long>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
    const long ibytes = static_cast<long>(list.IdxBuffer.Size) * sizeof(ImDrawIdx);
    Reserve(GL_ARRAY_BUFFER, vbytes, vboBytes_);
    Reserve(GL_ELEMENT_ARRAY_BUFFER, ibytes, eboBytes_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vbytes, list.VtxBuffer.Data);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ibytes, list.IdxBuffer.Data);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) {
        continue;  // nothing of ours registers one
      }
      const float left = (cmd.ClipRect.x - data.DisplayPos.x) * sx;
      const float top = (cmd.ClipRect.y - data.DisplayPos.y) * sy;
      const float right = (cmd.ClipRect.z - data.DisplayPos.x) * sx;
      const float bottom = (cmd.ClipRect.w - data.DisplayPos.y) * sy;
      if (right <= left || bottom <= top) {
        continue;
      }
      // Scissor boxes count from the bottom-left.
      int x0 = static_cast<int>(left);
      int y0 = static_cast<int>(static_cast<float>(heightPx) - bottom);
      int x1 = x0 + static_cast<int>(right - left);
      int y1 = y0 + static_cast<int>(bottom - top);
      if (within) {
        x0 = std::max(x0, within->x0);
        y0 = std::max(y0, within->y0);
        x1 = std::min(x1, within->x1);
        y1 = std::min(y1, within->y1);
      }
      if (x1 <= x0 || y1 <= y0) {
        continue;
      }
      glScissor(x0, y0, x1 - x0, y1 - y0);
      glBindTexture(GL_TEXTURE_2D,
                    static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.GetTexID())));
      glDrawElementsBaseVertex(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
          sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<std::intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
          static_cast<GLint>(cmd.VtxOffset));
    }
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace engine
