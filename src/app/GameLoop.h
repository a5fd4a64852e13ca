#pragma once

#include <functional>
#include <optional>

class ScriptRunner;

namespace engine {
class Backend;
class Engine;
}  // namespace engine

// Drives the engine frame by frame until the backend reports a quit or the
// frame budget runs out. The frame time comes from `clock` (seconds since some
// fixed point) or, with no clock, is exactly 1/60 s.
struct GameLoop {
  engine::Engine& engine;
  engine::Backend& backend;
  std::function<double()> clock;
  std::optional<long> frames;
  // Keep to 1/60 s a frame on the clock, sleeping out what a frame leaves of
  // its slot: whether showing a frame waits for the display is the driver's
  // choice, and a frame that draws nothing new costs next to nothing.
  bool pace = false;
  // Scripted input, stepped around each frame; the run ends when the script
  // stops it, or when its last command is done if `endWithScript`.
  ScriptRunner* script = nullptr;
  bool endWithScript = false;
  // Called once, when the first frame has been drawn.
  std::function<void()> firstFrameDrawn = nullptr;

  // Returns the number of frames run.
  long Run();
};
