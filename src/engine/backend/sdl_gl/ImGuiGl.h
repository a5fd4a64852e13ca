#pragma once

#include <string>

struct ImDrawData;

namespace engine {

// Draws ImGui's draw data with OpenGL 3.3 core: one program, one vertex array,
// and vertex and index buffers that grow to the largest frame and are then
// refilled in place, so a steady frame asks the driver for no new storage.
class ImGuiGl {
 public:
  ImGuiGl() = default;
  ~ImGuiGl();
  ImGuiGl(const ImGuiGl&) = delete;
  ImGuiGl& operator=(const ImGuiGl&) = delete;

  // Needs the context current; "" or what failed.
  std::string Init();
  // Uploads the current ImGui context's font atlas (again after a rebuild).
  void UploadFonts();
  // Draws over the bound framebuffer; leaves blending and scissoring off.
  void Render(const ImDrawData& data, int widthPx, int heightPx);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
  int projection_ = -1, sampler_ = -1;
  long vboBytes_ = 0, eboBytes_ = 0;
};

}  // namespace engine
