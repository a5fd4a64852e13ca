/*
 * Copies a rectangle of the back buffer to an X11 window through GLX. For tests once for X11, a
 * current GLX context and the extension, so Show can make the call directly on whichever drawable
 * is current.
 */
#include "engine/backend/sdl_gl/SubBufferPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace engine {

std::unique_ptr<SubBufferPresenter> SubBufferPresenter::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads this version in the call below, so it is set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      glXGetCurrentContext() == nullptr) {
    return nullptr;
  }
  Display* display = info.info.x11.display;
  if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
    return nullptr;
  }
  // std::make_unique could not reach the private constructor.
  std::unique_ptr<SubBufferPresenter> p(new SubBufferPresenter);
  p->display_ = display;
  return p;
}

SubBufferPresenter::~SubBufferPresenter() = default;

void SubBufferPresenter::Show(int x, int y, int width, int height) const {
  // It flushes the context's drawing itself.
  glXCopySubBufferMESA(static_cast<Display*>(display_), glXGetCurrentDrawable(), x, y, width,
                       height);
}

}  // namespace engine
