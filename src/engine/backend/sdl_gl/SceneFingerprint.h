#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace engine {

class Engine;

// Everything the world's picture depends on, written down word for word so
// that a frame can tell exactly whether the last picture still holds: the
// size, every camera, renderable and light with what it draws with, and the
// scene's render settings. Reuses its buffers, so a steady frame allocates
// nothing.
class SceneFingerprint {
 public:
  // Records the world as it is now; true when it differs from the last record
  // (always, the first time and after Forget).
  bool Update(Engine& engine, int widthPx, int heightPx);
  void Forget() { known_ = false; }

 private:
  void Add(std::uint32_t word) { now_.push_back(word); }
  void Add(float value);
  void Add(const Color& color);
  void Add(const glm::mat4& matrix);
  void Add(const std::string& text);

  std::vector<std::uint32_t> now_, last_;
  bool known_ = false;
};

}  // namespace engine
