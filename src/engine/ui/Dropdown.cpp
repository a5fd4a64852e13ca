#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/ui/Widget.h"

namespace engine {

int Dropdown::Clamp(int index) const {
  const int last = std::max(0, static_cast<int>(options_.size()) - 1);
  return std::clamp(index, 0, last);
}

void Dropdown::options(std::vector<std::string> options) {
  options_ = std::move(options);
  value_ = Clamp(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options_.insert(options_.end(), more.begin(), more.end());
}

void Dropdown::Set(int index, bool notify) {
  const int clamped = Clamp(index);
  if (clamped == value_) {
    return;
  }
  value_ = clamped;
  if (notify) {
    onValueChanged.Invoke(value_);
  }
}

std::string Dropdown::captionText() const {
  return options_.empty() ? std::string() : options_[value_];
}

bool Dropdown::Choose(int index) {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  Set(index, true);
  return true;
}

}  // namespace engine

namespace engine {

bool Dropdown::expanded() const {
  return engine().eventSystem().openDropdown() == this;
}

bool Dropdown::Show() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  engine().eventSystem().SetOpenDropdown(this);
  return true;
}

void Dropdown::Hide() {
  if (expanded()) {
    engine().eventSystem().SetOpenDropdown(nullptr);
  }
}

Rect Dropdown::ItemRect(int index) const {
  const Widget* w = widget();
  const Rect box = w ? w->screenRect() : Rect{};
  const float h = box.size.y;
  const float below = box.min.y - h * static_cast<float>(options_.size());
  if (below >= 0) {
    return {{box.min.x, box.min.y - h * static_cast<float>(index + 1)}, box.size};
  }
  return {{box.min.x, box.max().y + h * static_cast<float>(index)}, box.size};
}

int Dropdown::ItemAt(const Vector2& screenPoint) const {
  if (!expanded()) {
    return -1;
  }
  for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
    if (ItemRect(i).Contains(screenPoint)) {
      return i;
    }
  }
  return -1;
}

}  // namespace engine
