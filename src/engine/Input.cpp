#include "engine/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Swapping to the back keeps each string's storage for the next key.
void EraseKey(std::vector<std::string>& set, std::string_view key) {
  auto it = std::ranges::find(set, key);
  if (it != set.end()) {
    std::swap(*it, set.back());
    set.pop_back();
  }
}

void AddKey(std::vector<std::string>& set, std::string_view key) {
  set.emplace_back(key);
}

bool IsZoomFinger(const Touch& t) {
  return t.fingerId == Input::kZoomFingerA || t.fingerId == Input::kZoomFingerB;
}

}  // namespace

bool Input::GoOnPressed() const {
  if (GetMouseButtonDown(0) || GetKeyDown("escape") || GetKeyDown("return") ||
      GetKeyDown("keypad enter")) {
    return true;
  }
  return !blocked_ && std::ranges::any_of(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Began && !IsZoomFinger(t);
  });
}

bool Input::Has(const std::vector<std::string>& set, std::string_view key) {
  return std::ranges::find(set, key) != set.end();
}

void Input::Press(std::string_view key) {
  if (!Has(held_, key)) {
    AddKey(held_, key);
    if (!Has(down_, key)) {
      AddKey(down_, key);
    }
  }
}

void Input::Release(std::string_view key) {
  if (Has(held_, key)) {
    EraseKey(held_, key);
    if (!Has(up_, key)) {
      AddKey(up_, key);
    }
  }
}

void Input::Repeat(std::string_view key) {
  if (Has(held_, key) && !Has(repeats_, key)) {
    AddKey(repeats_, key);
  }
}

float Input::GetAxis(std::string_view axis) const {
  if (blocked_) {
    return 0.0f;
  }
  for (const auto& [name, value] : axes_) {
    if (name == axis) {
      return value;
    }
  }
  return 0.0f;
}

void Input::SetAxis(std::string_view axis, float value) {
  for (auto& [name, v] : axes_) {
    if (name == axis) {
      v = value;
      return;
    }
  }
  axes_.emplace_back(std::string(axis), value);
}

void Input::AddAxis(std::string_view axis, float value) {
  SetAxis(axis, GetAxis(axis) + value);
}

Touch* Input::Find(int fingerId) {
  for (Touch& t : touches_) {
    if (t.fingerId == fingerId) {
      return &t;
    }
  }
  return nullptr;
}

void Input::BeginTouch(int fingerId, Vector2 position) {
  if (Find(fingerId)) {
    return;
  }
  // Real fingers come before the zoom stand-ins, so touch 0 is a real one.
  auto at = std::ranges::find_if(touches_, IsZoomFinger);
  touches_.insert(at, Touch{fingerId, position, {0, 0}, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vector2 position) {
  Touch* t = Find(fingerId);
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
    return;
  }
  if (t->phase != TouchPhase::Began) {
    t->deltaPosition += position - t->position;
    if (t->deltaPosition != Vector2(0, 0)) {
      t->phase = TouchPhase::Moved;
    }
  }
  t->position = position;
}

void Input::EndTouch(int fingerId, Vector2 position, bool canceled) {
  Touch* t = Find(fingerId);
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
    return;
  }
  if (t->phase == TouchPhase::Began) {
    t->position = position;
    if (std::ranges::find(endNextFrame_, fingerId) == endNextFrame_.end()) {
      endNextFrame_.push_back(fingerId);
    }
    return;
  }
  t->deltaPosition += position - t->position;
  t->position = position;
  t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::AddZoom(float amount, Vector2 centre, float pixelsPerStep) {
  zoom_ += amount;
  zoomCentre_ = centre;
  zoomPixelsPerStep_ = pixelsPerStep;
  PlaceZoomFingers();
}

void Input::PlaceZoomFingers() {
  std::erase_if(touches_, IsZoomFinger);
  if (zoom_ == 0) {
    return;
  }
  // Each finger moves half the step, apart or together along x; the gap before
  // the move stays wide enough that closing fingers never cross.
  const float half = zoom_ * zoomPixelsPerStep_ / 2;
  const float gapBefore = 2 * std::abs(half) + zoomPixelsPerStep_;
  const float gapNow = gapBefore + 2 * half;
  const Vector2 a = zoomCentre_ - Vector2(gapNow / 2, 0);
  const Vector2 b = zoomCentre_ + Vector2(gapNow / 2, 0);
  touches_.push_back(Touch{kZoomFingerA, a, {-half, 0}, TouchPhase::Moved});
  touches_.push_back(Touch{kZoomFingerB, b, {half, 0}, TouchPhase::Moved});
}

void Input::EndFrame() {
  blocked_ = false;
  down_.clear();
  up_.clear();
  repeats_.clear();
  // Axes keep their names (and their storage) and read zero until set again.
  for (auto& axis : axes_) {
    axis.second = 0;
  }
  text_.clear();
  zoom_ = 0;
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled || IsZoomFinger(t);
  });
  for (auto& t : touches_) {
    const bool lifted = std::ranges::find(endNextFrame_, t.fingerId) != endNextFrame_.end();
    t.phase = lifted ? TouchPhase::Ended : TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  endNextFrame_.clear();
}

}  // namespace engine
