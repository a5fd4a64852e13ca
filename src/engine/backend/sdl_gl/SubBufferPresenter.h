#pragma once

#include <memory>

struct SDL_Window;

namespace engine {

// Shows a part of the window's back buffer without swapping, where the GL
// offers it (GLX_MESA_copy_sub_buffer, as Mesa's software drivers do on X11).
// The back buffer then always keeps the frame drawn last, so a frame that
// changed in one corner is drawn and shown in that corner alone. Needs the
// window's context current.
class SubBufferPresenter {
 public:
  // Null when the window is not on X11 or its GL does not offer it.
  static std::unique_ptr<SubBufferPresenter> For(SDL_Window* window);
  ~SubBufferPresenter();
  SubBufferPresenter(const SubBufferPresenter&) = delete;
  SubBufferPresenter& operator=(const SubBufferPresenter&) = delete;

  // Shows the back buffer's pixels from (x, y), counted from the bottom left,
  // `width` by `height`.
  void Show(int x, int y, int width, int height) const;

 private:
  SubBufferPresenter() = default;
  void* display_ = nullptr;  // the X connection, SDL's own
};

}  // namespace engine
