#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::Members() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& ref : toggles_) {
    Toggle* t = ref.get();
    if (t && t->isActiveAndEnabled()) {
      out.push_back(t);
    }
  }
  return out;
}

void ToggleGroup::Register(Toggle& toggle) {
  std::erase(toggles_, nullptr);
  if (std::ranges::find(toggles_, Ref<Toggle>(toggle)) == toggles_.end()) {
    toggles_.emplace_back(toggle);
  }
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out = Members();
  std::erase_if(out, [](const Toggle* t) { return !t->isOn(); });
  return out;
}

bool ToggleGroup::AnyOtherOn(const Toggle& toggle) const {
  return std::ranges::any_of(Members(), [&](const Toggle* t) { return t != &toggle && t->isOn(); });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  for (Toggle* other : Members()) {
    if (other != &toggle) {
      other->Set(false, notify);
    }
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allowed = allowSwitchOff;
  allowSwitchOff = true;
  for (Toggle* t : Members()) {
    t->Set(false, notify);
  }
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  const std::vector<Toggle*> members = Members();
  if (members.empty()) {
    return;
  }
  const std::vector<Toggle*> on = ActiveToggles();
  if (on.empty()) {
    if (!allowSwitchOff) {
      members.front()->Set(true, true);
    }
    return;
  }
  NotifyToggleOn(*on.front(), true);
}

}  // namespace engine
