#pragma once

namespace engine {

class AudioDevice;
class Engine;

// What the app's frame loop talks to: a window with its events, drawing and
// sound, or nothing at all for headless runs. One frame is PumpEvents, then
// Engine::Tick, then Render.
class Backend {
 public:
  virtual ~Backend() = default;

  // Feeds this frame's window events into the engine's input (and screen size);
  // returns false once the user has asked to quit.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Draws the engine's present state: cameras, renderables, lights, render
  // settings and UI.
  virtual void Render(Engine& engine) = 0;
  // The device that audio sources play through; it lives as long as the backend.
  virtual AudioDevice& audio() = 0;
};

}  // namespace engine
