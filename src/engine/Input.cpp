#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::Press(const std::string& key) {
  if (held_.insert(key).second) {
    down_.insert(key);
  }
}

void Input::Release(const std::string& key) {
  if (held_.erase(key) > 0) {
    up_.insert(key);
  }
}

float Input::GetAxis(const std::string& axis) const {
  auto it = axes_.find(axis);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::EndFrame() {
  down_.clear();
  up_.clear();
  axes_.clear();
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
}

}  // namespace engine
