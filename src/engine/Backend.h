#pragma once

#include <string>

namespace engine {

class AudioDevice;
class Engine;

// What the app's frame loop talks to: a window with its events, drawing and
// sound, or nothing at all for headless runs. One frame is PumpEvents, then
// Engine::Tick, then Render.
class Backend {
 public:
  virtual ~Backend() = default;

  // Reports this frame's window events through an InputFeed (and sets the
  // screen size); returns false once the user has asked to quit.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Draws the engine's present state: cameras, renderables, lights, render
  // settings and UI. Then serves the platform requests of the frame
  // (Engine::TakeRequests); after a Quit, PumpEvents returns false.
  virtual void Render(Engine& engine) = 0;
  // The device that audio sources play through; it lives as long as the backend.
  virtual AudioDevice& audio() = 0;
  // Writes the last drawn frame to `path` as a PNG. Returns "" on success,
  // else one line saying what went wrong.
  virtual std::string Screenshot(const std::string& path) = 0;
};

}  // namespace engine
