#pragma once

#include <string>

#include "engine/backend/sdl_gl/PixelRect.h"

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
  // Draws over the bound framebuffer, only `within` when given; leaves
  // blending and scissoring off.
  void Render(const ImDrawData& data, int widthPx, int heightPx, const PixelRect* within = nullptr);

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0, fontTexture_ = 0;
  int projection_ = -1, sampler_ = -1;
  long vboBytes_ = 0, eboBytes_ = 0;
};

}  // namespace engine
