#pragma once

#include <functional>
#include <optional>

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
  // Without a vsynced window, wait out the rest of each 1/60 s frame.
  bool pace = false;

  // Returns the number of frames run.
  long Run();
};
