#include "match/BoardTap.h"

#include <algorithm>

#include "engine/Input.h"

bool BoardTap::Update(const engine::Input& input, engine::Vector2 screen) {
  const float slop = kSlopShare * std::min(screen.x, screen.y);
  bool began = false, ended = false, canceled = false;
  engine::Vector2 at{0, 0};
  if (input.touchCount() > 0) {
    const engine::Touch& t = input.GetTouch(0);
    at = t.position;
    began = t.phase == engine::TouchPhase::Began;
    ended = t.phase == engine::TouchPhase::Ended;
    canceled = t.phase == engine::TouchPhase::Canceled;
  } else if (input.GetMouseButtonDown(0) || input.GetMouseButton(0) || input.GetMouseButtonUp(0)) {
    at = input.mousePosition();
    began = input.GetMouseButtonDown(0);
    ended = input.GetMouseButtonUp(0);
  } else {
    // The finger went away unseen, or a popup took this frame's input: a
    // press the board did not see end is no tap.
    pressed_ = false;
    return false;
  }
  if (began) {
    pressed_ = true;
    strayed_ = false;
    start_ = at;
  }
  if (pressed_ && glm::distance(at, start_) > slop) {
    strayed_ = true;
  }
  if (ended || canceled) {
    const bool tap = pressed_ && !strayed_ && ended;
    pressed_ = false;
    return tap;
  }
  return false;
}
