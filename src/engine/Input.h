#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // pixels, origin bottom-left
  Vector2 deltaPosition{0, 0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

// What the player did this frame. The SDL backend fills it from events; tests
// set it directly. Edge flags (down, up) last one frame.
class Input {
 public:
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_.at(i); }
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

  Vector2 mousePosition() const { return mousePosition_; }
  void SetMousePosition(Vector2 p) { mousePosition_ = p; }
  bool GetMouseButton(int button) const { return held_.contains(MouseKey(button)); }
  bool GetMouseButtonDown(int button) const { return down_.contains(MouseKey(button)); }
  bool GetMouseButtonUp(int button) const { return up_.contains(MouseKey(button)); }
  void PressMouse(int button) { Press(MouseKey(button)); }
  void ReleaseMouse(int button) { Release(MouseKey(button)); }

  // Keys by name ("escape", "f11", "a").
  bool GetKey(const std::string& key) const { return held_.contains(key); }
  bool GetKeyDown(const std::string& key) const { return down_.contains(key); }
  bool GetKeyUp(const std::string& key) const { return up_.contains(key); }
  void Press(const std::string& key);
  void Release(const std::string& key);

  // Named axes such as "Mouse X" and "Mouse ScrollWheel"; zero unless set this frame.
  float GetAxis(const std::string& axis) const;
  void SetAxis(const std::string& axis, float value) { axes_[axis] = value; }

  // Clears what lasts only one frame; ended touches are dropped.
  void EndFrame();

 private:
  static std::string MouseKey(int button) { return "mouse" + std::to_string(button); }

  std::vector<Touch> touches_;
  Vector2 mousePosition_{0, 0};
  std::unordered_set<std::string> held_, down_, up_;
  std::unordered_map<std::string, float> axes_;
};

}  // namespace engine
