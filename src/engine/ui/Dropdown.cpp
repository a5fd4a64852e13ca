#include "engine/ui/Dropdown.h"

#include <algorithm>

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
