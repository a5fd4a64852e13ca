#include "engine/InputFeed.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Vector2 InputFeed::ToEngine(Vector2 px) const {
  return {px.x, engine_.screenSize().y - px.y};
}

void InputFeed::MouseMove(Vector2 px) {
  Input& in = engine_.input();
  const Vector2 p = ToEngine(px);
  const Vector2 delta = p - in.mousePosition();
  in.SetMousePosition(p);
  if (in.GetMouseButton(0)) {
    in.MoveTouch(kMouseFinger, p);
  }
  if (in.GetMouseButton(1)) {
    in.AddAxis("Mouse X", delta.x * kMouseAxisPerPixel);
    in.AddAxis("Mouse Y", delta.y * kMouseAxisPerPixel);
  }
}

void InputFeed::MouseButton(int button, bool down, Vector2 px) {
  MouseMove(px);
  Input& in = engine_.input();
  const Vector2 p = in.mousePosition();
  if (down) {
    if (button == 0 && !in.GetMouseButton(0)) {
      in.BeginTouch(kMouseFinger, p);
    }
    in.PressMouse(button);
  } else {
    if (button == 0 && in.GetMouseButton(0)) {
      in.EndTouch(kMouseFinger, p);
    }
    in.ReleaseMouse(button);
  }
}

void InputFeed::Wheel(float steps) {
  Pinch(steps);
  engine_.input().AddAxis("Mouse ScrollWheel", steps * kScrollAxisPerStep);
}

void InputFeed::Pinch(float amount) {
  engine_.input().AddZoom(amount, engine_.screenSize() * 0.5f, kZoomPixelsPerStep);
}

int InputFeed::FingerIdFor(long long id) {
  for (const auto& [platform, touch] : fingers_) {
    if (platform == id) {
      return touch;
    }
  }
  int free = 1;
  while (std::ranges::any_of(fingers_, [free](const auto& f) { return f.second == free; })) {
    ++free;
  }
  fingers_.emplace_back(id, free);
  return free;
}

void InputFeed::Finger(long long id, TouchPhase phase, Vector2 px) {
  Input& in = engine_.input();
  const Vector2 p = ToEngine(px);
  const bool known = std::ranges::any_of(fingers_, [id](const auto& f) { return f.first == id; });
  if (phase != TouchPhase::Began && !known) {
    return;  // a finger that went down before we listened
  }
  const int touch = FingerIdFor(id);
  switch (phase) {
    case TouchPhase::Began:
      in.BeginTouch(touch, p);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      in.MoveTouch(touch, p);
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      in.EndTouch(touch, p, phase == TouchPhase::Canceled);
      std::erase_if(fingers_, [id](const auto& f) { return f.first == id; });
      break;
  }
}

void InputFeed::Key(std::string name, bool down) {
  Input& in = engine_.input();
  if (down) {
    if (in.GetKey(name)) {
      in.Repeat(name);
      return;
    }
    if (name == "f11") {
      engine_.Request({PlatformRequest::Kind::ToggleFullscreen, {}});
    }
    in.Press(name);
  } else {
    in.Release(name);
  }
}

void InputFeed::Text(std::string_view utf8) {
  engine_.input().AppendText(utf8);
}

}  // namespace engine
