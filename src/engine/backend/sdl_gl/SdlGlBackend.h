#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/PlatformRequest.h"
#include "engine/backend/sdl_gl/PixelRect.h"
#include "engine/backend/sdl_gl/SdlAudioDevice.h"
#include "engine/backend/sdl_gl/SdlRumble.h"
#include "engine/backend/sdl_gl/UiRenderer.h"

struct SDL_Window;
using SDL_GLContext = void*;

namespace engine {

class InputFeed;
class SceneRenderer;
class SdlEventMapper;
class SubBufferPresenter;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  // Off for runs on the stepped clock, which go as fast as the machine allows.
  bool vsync = true;
  // For runs on the stepped clock: the sound follows it sample by sample (see
  // SdlAudioDevice), so a recording of it is the same every run.
  bool audioFollowsClock = false;
  std::string title = "Corner Chess 3D";
};

// The desktop backend: a resizable, high-DPI aware SDL2 window with an OpenGL
// 3.3 core context (4x MSAA where a GPU offers it). It feeds the window's
// events to the engine, draws the world and the interface, and serves the
// engine's platform requests (fullscreen, quit, opening a URL, vibration as a
// game pad's rumble where there is one). It plays sound through the sound card
// when there is one, else silently.
class SdlGlBackend : public Backend {
 public:
  // Null, with one line saying why, when there is no display to open a window
  // on or no OpenGL 3.3.
  static std::unique_ptr<SdlGlBackend> Open(const WindowOptions& options, std::string& error);
  ~SdlGlBackend() override;
  SdlGlBackend(const SdlGlBackend&) = delete;
  SdlGlBackend& operator=(const SdlGlBackend&) = delete;

  // Shows the frame drawn last, then feeds this frame's events; false once the
  // window was closed or the game asked to quit.
  bool PumpEvents(Engine& engine) override;
  // Draws the frame, unless it would show exactly what the window shows
  // already, and serves the frame's requests. A frame drawn is shown at the
  // next PumpEvents, so that until then a screenshot reads exactly it.
  void Render(Engine& engine) override;
  // The sound card, opened on a thread of its own; silent when none opens.
  AudioDevice& audio() override;
  // Writes the frame on show as a PNG of the window's size, top row first.
  std::string Screenshot(const std::string& path) override;

  int drawableWidth() const { return widthPx_; }
  int drawableHeight() const { return heightPx_; }
  // How many frames were drawn; those that would have shown nothing new were not.
  long framesDrawn() const { return framesDrawn_; }

 private:
  SdlGlBackend() = default;
  // A window with a current context of `samples` MSAA samples, replacing any.
  bool OpenContext(const WindowOptions& options, int samples);
  void UpdateSize(Engine& engine);
  // Draws the world and the interface as the last Render laid them out, into
  // the whole back buffer or only the parts `within` it (none: all of it).
  void DrawFrame(const std::vector<PixelRect>& within = {});
  // Where this frame differs from the one on show, when that is known to be
  // only a part or two of the window; empty for all of it.
  void ChangedParts(bool sceneChanged, bool uiChanged);
  // Whether the player's choice of quality draws the moving world coarser here.
  bool ReducedWhileMoving(Engine& engine) const;
  void ToggleFullscreen();
  void Serve(const PlatformRequest& request);
  void OpenUrl(const std::string& url);
  void ReapChildren();

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool sdlStarted_ = false;
  int widthPx_ = 0;
  int heightPx_ = 0;
  bool framePending_ = false;     // drawn and not yet shown
  std::vector<PixelRect> parts_;  // the parts of it that are new; empty: all
  bool stale_ = true;             // the window must be drawn whatever changed
  bool software_ = false;         // the graphics run on the processor
  long framesDrawn_ = 0;
  Engine* drawn_ = nullptr;  // the engine of the frame laid out last
  bool quit_ = false;
  std::unique_ptr<SdlAudioDevice> sound_;
  std::unique_ptr<SdlRumble> rumble_;
  std::unique_ptr<SubBufferPresenter> presenter_;  // where frames are shown in part
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  Engine* fed_ = nullptr;  // the engine the feed writes to
  std::unique_ptr<InputFeed> feed_;
  std::unique_ptr<SdlEventMapper> mapper_;
  std::vector<std::uint8_t> pixels_, rows_;
  std::vector<int> children_;  // browsers started, not yet waited for
};

}  // namespace engine
