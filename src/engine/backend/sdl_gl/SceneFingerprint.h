#pragma once

#include <cstddef>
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
  // One renderable as drawn.
  struct Entry {
    bool live = false;  // visible, enabled, in an active object
    glm::mat4 model{0};
    std::uint64_t mesh = 0, material = 0;  // hashes of the names
    Color color;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  enum class Change {
    kNone,
    // Only renderables changed, each keeping its mesh and material: see changed().
    kRenderables,
    kAll,
  };

  // Records the world as it is now and says what differs from the last record
  // (all of it the first time and after Forget).
  Change Update(Engine& engine, int widthPx, int heightPx);
  void Forget() { known_ = false; }
  // After kRenderables: the indices in the engine's renderables of those that
  // changed, with their entries before and now.
  const std::vector<int>& changed() const { return changed_; }
  const Entry& before(int i) const { return next_[static_cast<std::size_t>(i)]; }
  const Entry& now(int i) const { return entries_[static_cast<std::size_t>(i)]; }

 private:
  void Add(std::uint32_t word) { now_.push_back(word); }
  void Add(float value);
  void Add(const Color& color);
  void Add(const glm::mat4& matrix);
  void Add(const std::string& text);

  std::vector<std::uint32_t> now_, last_;  // all but the renderables
  std::vector<Entry> entries_, next_;      // the last record, and the one being made
  std::vector<int> changed_;
  bool known_ = false;
};

}  // namespace engine
