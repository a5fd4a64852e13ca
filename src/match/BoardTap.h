#pragma once

#include "engine/Math.h"

namespace engine {
class Input;
}  // namespace engine

// Tells a tap on the board from a drag that turns the view: a press of the
// primary touch (or the mouse standing in for it) counts once it is released,
// and only when it never strayed further than a small distance from where it
// went down.
class BoardTap {
 public:
  // How far a tap may wander, as a share of the screen's smaller side.
  static constexpr float kSlopShare = 0.02f;

  // Feeds this frame's pointer; true in the frame a tap ends. `screen` is the
  // screen's size in pixels.
  bool Update(const engine::Input& input, engine::Vector2 screen);
  // Forgets a press under way: it never counts as a tap.
  void Cancel() { pressed_ = false; }

 private:
  bool pressed_ = false;
  bool strayed_ = false;
  engine::Vector2 start_{0, 0};
};
