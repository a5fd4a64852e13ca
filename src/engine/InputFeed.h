#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

class Engine;

// Turns raw desktop input into the touches, buttons, axes, keys and text that
// behaviours read, as a phone would report them. A backend (or the script
// runner) calls it between frames; Engine::Tick then runs the frame on what was
// fed, and Input::EndFrame clears the one-frame state.
//
// Positions are window pixels with the origin at the TOP-LEFT, already scaled
// to drawable pixels; the feed flips them to the engine's bottom-left origin
// with engine.screenSize().
class InputFeed {
 public:
  // Degrees of field of view per wheel step come from the match camera's pinch
  // rate: 100 px of finger movement at 0.02 degrees per pixel is 2 degrees.
  static constexpr float kZoomPixelsPerStep = 100;
  // "Mouse X"/"Mouse Y" per pixel, so that a look speed of 5 turns half a
  // degree per pixel.
  static constexpr float kMouseAxisPerPixel = 0.1f;
  // "Mouse ScrollWheel" per wheel step.
  static constexpr float kScrollAxisPerStep = 0.1f;

  explicit InputFeed(Engine& engine) : engine_(engine) {}

  // The pointer moved. While the left button is held this moves the primary
  // touch; while the right one is held it feeds "Mouse X" and "Mouse Y".
  void MouseMove(Vector2 px);
  // Button 0 left, 1 right, 2 middle. The left button is the primary touch.
  void MouseButton(int button, bool down, Vector2 px);
  // Wheel steps; positive zooms in. Fed as this frame's two-finger spread.
  void Wheel(float steps);
  // A trackpad pinch in wheel-step units; positive spreads (zooms in).
  void Pinch(float amount);
  // A real finger. Fingers get touch ids from 1 up, the lowest free one first.
  void Finger(long long id, TouchPhase phase, Vector2 px);
  // Key names are the platform's key names lowercased ("escape", "f11",
  // "return", "left shift"). A down for a key already held is the platform's
  // repeat. F11 going down also asks for fullscreen.
  void Key(std::string name, bool down);
  void Text(std::string_view utf8);

  // The fingerId of the mouse's touch.
  static constexpr int kMouseFinger = 0;

 private:
  Vector2 ToEngine(Vector2 px) const;
  int FingerIdFor(long long id);

  Engine& engine_;
  std::vector<std::pair<long long, int>> fingers_;  // platform id -> touch id
};

}  // namespace engine
