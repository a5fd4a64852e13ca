#include "engine/backend/sdl_gl/SdlGlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/RenderQuality.h"
#include "engine/backend/sdl_gl/PngWriter.h"
#include "engine/backend/sdl_gl/SceneRenderer.h"
#include "engine/backend/sdl_gl/SdlEventMapper.h"
#include "engine/backend/sdl_gl/SubBufferPresenter.h"
#include "engine/backend/sdl_gl/UrlOpener.h"

namespace engine {
namespace {

SDL_Window* CreateWindow(const WindowOptions& options, int samples) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The world has a depth buffer of its own and the interface needs none:
  // the window's would only cost a clear.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
  return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          options.width, options.height,
                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

bool Set(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value && *value;
}

// SDL falls back to drawing into memory when it finds no display, which would
// leave the player looking at nothing: that counts as no display, unless asked
// for by name. Without a Wayland socket, only X11 is tried, so that a bad
// DISPLAY does not also set the Wayland client complaining on stderr.
std::string PickVideoDriver() {
  if (Set("SDL_VIDEODRIVER")) {
    return "";
  }
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    return "no display to open a window on (DISPLAY is not set)";
  }
  if (!Set("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  return "";
}

bool DrawsNowhere(const char* driver) {
  return !Set("SDL_VIDEODRIVER") && driver &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
          std::strcmp(driver, "evdev") == 0);
}

bool IsSoftwareRenderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer) {
    return false;
  }
  for (const char* soft : {"llvmpipe", "softpipe", "SWR", "swrast"}) {
    if (std::strstr(renderer, soft)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SdlGlBackend::OpenContext(const WindowOptions& options, int samples) {
  if (context_) {
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  window_ = CreateWindow(options, samples);
  if (!window_) {
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  return true;
}

std::unique_ptr<SdlGlBackend> SdlGlBackend::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<SdlGlBackend> b(new SdlGlBackend);
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // The mouse is the primary touch: SDL must not invent touches from it, or
  // mouse events from touches.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // What to do instead: a virtual display, or a script played without a window.
  constexpr const char* kHeadless =
      "; start it under xvfb-run, or play a script without a window: --headless --script FILE";
  if (std::string none = PickVideoDriver(); !none.empty()) {
    error = none + kHeadless;
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")" + kHeadless;
    return nullptr;
  }
  b->sdlStarted_ = true;
  // The sound card opens while the window does; no sound card is no reason
  // not to play.
  b->sound_ = SdlAudioDevice::OpenInBackground(
      options.audioFollowsClock,
      [](const std::string& why) { Log::Warning(why + "; playing without sound"); });
  if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
    error = std::string("no display to open a window on (SDL found only its '") +
            SDL_GetCurrentVideoDriver() + "' driver)" + kHeadless;
    return nullptr;
  }
  if (!b->OpenContext(options, 0)) {
    error =
        std::string("no OpenGL 3.3 window on this display (") + SDL_GetError() + ")" + kHeadless;
    return nullptr;
  }
  // On X, GLX is asked first, so that the GL loader knows the context for
  // GLX's without loading EGL to ask it too.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
    (void)glXGetCurrentContext();
  }
  // 4x MSAA costs a software rasteriser more than the whole frame: only a
  // real GPU gets it, when its driver offers it.
  b->software_ = IsSoftwareRenderer();
  if (!b->software_ && !b->OpenContext(options, 4)) {
    b->OpenContext(options, 0);
  }
  if (!b->window_) {
    error =
        std::string("no OpenGL 3.3 window on this display (") + SDL_GetError() + ")" + kHeadless;
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error = std::string("the display's OpenGL is older than 3.3") + kHeadless;
    return nullptr;
  }
  if (b->software_) {
    b->presenter_ = SubBufferPresenter::For(b->window_);
  }
  // Late-frame tearing beats a stutter: adaptive vsync first, then plain.
  if (options.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) {
      SDL_GL_SetSwapInterval(1);
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  b->ui_ = std::make_unique<UiRenderer>();
  if (std::string failed = b->ui_->Init(); !failed.empty()) {
    error = failed;
    return nullptr;
  }
  SDL_GL_GetDrawableSize(b->window_, &b->widthPx_, &b->heightPx_);
  // Typed text always flows; the engine gives it to the focused field.
  SDL_StartTextInput();
  return b;
}

SdlGlBackend::~SdlGlBackend() {
  ReapChildren();
  ui_.reset();  // their textures and buffers go while the context lives
  scene_.reset();
  sound_.reset();  // before SDL stops
  rumble_.reset();
  if (context_) {
    SDL_GL_DeleteContext(context_);
  }
  if (window_) {
    SDL_DestroyWindow(window_);
  }
  if (sdlStarted_) {
    SDL_Quit();
  }
}

AudioDevice& SdlGlBackend::audio() {
  return *sound_;
}

void SdlGlBackend::UpdateSize(Engine& engine) {
  SDL_GL_GetDrawableSize(window_, &widthPx_, &heightPx_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (widthPx_ > 0 && heightPx_ > 0) {
    const Vector2 drawable{static_cast<float>(widthPx_), static_cast<float>(heightPx_)};
    engine.SetScreenSize(drawable);
    if (mapper_) {
      mapper_->SetSizes({static_cast<float>(w), static_cast<float>(h)}, drawable);
    }
  }
}

void SdlGlBackend::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlGlBackend::PumpEvents(Engine& engine) {
  if (framePending_) {
    if (!presenter_) {
      SDL_GL_SwapWindow(window_);
    } else if (parts_.empty()) {
      presenter_->Show(0, 0, widthPx_, heightPx_);
    } else {
      for (const PixelRect& part : parts_) {
        presenter_->Show(part.x0, part.y0, part.width(), part.height());
      }
    }
    framePending_ = false;
  }
  if (!feed_ || fed_ != &engine) {
    fed_ = &engine;
    feed_ = std::make_unique<InputFeed>(engine);
    mapper_ = std::make_unique<SdlEventMapper>(*feed_);
  }
  // Positions are scaled and flipped by the size they arrive in.
  UpdateSize(engine);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (mapper_->Map(event)) {
      continue;
    }
    if (event.type == SDL_QUIT) {
      quit_ = true;
    } else if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateSize(engine);
          stale_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          stale_ = true;  // what the window showed may be gone
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine.SetApplicationFocus(true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine.SetApplicationFocus(false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          engine.SetApplicationPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          engine.SetApplicationPaused(false);
          stale_ = true;
          break;
        default:
          break;
      }
    }
  }
  ReapChildren();
  return !quit_;
}

void SdlGlBackend::Render(Engine& engine) {
  if (sound_) {
    sound_->Advance(engine.scheduler().now());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, widthPx_, heightPx_);
  // The world's meshes and textures are made when a scene first has a camera,
  // so that the menu shows without waiting for them.
  const bool firstWorld = !scene_ && !engine.cameras().empty();
  if (firstWorld) {
    scene_ = std::make_unique<SceneRenderer>();
    if (std::string failed = scene_->Init(); !failed.empty()) {
      Log::Error("cannot draw the world: " + failed);
      quit_ = true;
    }
  }
  // A frame that would show what the window shows already is not drawn.
  const bool uiChanged = ui_->Prepare(engine, widthPx_, heightPx_);
  bool sceneChanged = false;
  if (scene_ && !quit_) {
    // The choice is made in the settings, whose every change shows.
    if (uiChanged || stale_ || firstWorld) {
      scene_->SetReducedWhileMoving(ReducedWhileMoving(engine));
    }
    sceneChanged = scene_->Prepare(engine, widthPx_, heightPx_);
  }
  drawn_ = &engine;
  if (stale_ || sceneChanged || uiChanged) {
    ChangedParts(sceneChanged, uiChanged);
    DrawFrame(parts_);
    stale_ = false;
    ++framesDrawn_;
  }
  for (const PlatformRequest& request : engine.TakeRequests()) {
    Serve(request);
  }
}

void SdlGlBackend::ChangedParts(bool sceneChanged, bool uiChanged) {
  // Where the back buffer keeps the last frame (it is copied to the window,
  // never swapped), what changed in part is drawn and shown there alone.
  parts_.clear();
  if (!presenter_ || stale_) {
    return;
  }
  for (const auto& [changed, part] :
       {std::pair{sceneChanged, scene_ ? scene_->part() : std::nullopt},
        std::pair{uiChanged, ui_->part()}}) {
    if (!changed) {
      continue;
    }
    if (!part) {
      parts_.clear();
      return;
    }
    if (part->width() <= 0 || part->height() <= 0) {
      continue;
    }
    // Two parts that meet are drawn as the one rectangle round both.
    if (!parts_.empty() && part->x0 <= parts_[0].x1 && parts_[0].x0 <= part->x1 &&
        part->y0 <= parts_[0].y1 && parts_[0].y0 <= part->y1) {
      parts_[0] = {std::min(part->x0, parts_[0].x0), std::min(part->y0, parts_[0].y0),
                   std::max(part->x1, parts_[0].x1), std::max(part->y1, parts_[0].y1)};
    } else {
      parts_.push_back(*part);
    }
  }
  if (parts_.empty()) {
    parts_.push_back({0, 0, 0, 0});  // changed, but in no pixel
  }
}

void SdlGlBackend::DrawFrame(const std::vector<PixelRect>& within) {
  for (std::size_t i = 0; i < std::max<std::size_t>(within.size(), 1); ++i) {
    const PixelRect* only = within.empty() ? nullptr : &within[i];
    if (only && (only->width() <= 0 || only->height() <= 0)) {
      continue;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, widthPx_, heightPx_);
    if (scene_ && !quit_) {
      // The first call draws what changed; the others copy the picture again.
      scene_->Draw(*drawn_, only);  // covers the window, or that part of it
    } else {
      // Black where no camera draws, as a phone shows it.
      if (only) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(only->x0, only->y0, only->width(), only->height());
      }
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
    }
    ui_->Render(only);
  }
  framePending_ = true;
}

bool SdlGlBackend::ReducedWhileMoving(Engine& engine) const {
  const RenderQuality quality =
      engine.hasPrefs() ? RenderQualityFromName(engine.prefs().GetString(kRenderQualityKey))
                        : RenderQuality::Auto;
  return quality == RenderQuality::Fast || (quality == RenderQuality::Auto && software_);
}

void SdlGlBackend::Serve(const PlatformRequest& request) {
  switch (request.kind) {
    case PlatformRequest::Kind::ToggleFullscreen:
      ToggleFullscreen();
      break;
    case PlatformRequest::Kind::Quit:
      quit_ = true;
      break;
    case PlatformRequest::Kind::OpenUrl:
      OpenUrl(request.url);
      break;
    case PlatformRequest::Kind::CopyText:
      if (SDL_SetClipboardText(request.url.c_str()) != 0) {
        Log::Warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
      }
      break;
    case PlatformRequest::Kind::Vibrate:
      // Looked for when first needed: the search costs the start its time.
      if (!rumble_) {
        rumble_ = std::make_unique<SdlRumble>();
      }
      rumble_->Vibrate();
      break;
  }
}

void SdlGlBackend::OpenUrl(const std::string& url) {
  if (const int pid = OpenWithSystem(url)) {
    children_.push_back(pid);
  }
}

void SdlGlBackend::ReapChildren() {
  std::erase_if(children_, [](int pid) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

std::string SdlGlBackend::Screenshot(const std::string& path) {
  if (framesDrawn_ == 0 || widthPx_ <= 0 || heightPx_ <= 0) {
    return "no frame has been drawn to take a screenshot of";
  }
  if (!framePending_ && !presenter_) {
    // The frame on show was swapped out of the back buffer: it is drawn once
    // more from what was kept (and shown again).
    DrawFrame();
  }
  const int w = widthPx_, h = heightPx_;
  pixels_.resize(static_cast<std::size_t>(w) * h * 3);
  rows_.resize(pixels_.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows_.data());
  // OpenGL reads bottom row first; a picture starts at the top.
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  for (int y = 0; y < h; ++y) {
    std::memcpy(&pixels_[static_cast<std::size_t>(y) * stride],
                &rows_[static_cast<std::size_t>(h - 1 - y) * stride], stride);
  }
  return WritePng(path, w, h, pixels_);
}

}  // namespace engine
