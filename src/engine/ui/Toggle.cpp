#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

ToggleGroup* Toggle::LiveGroup() const {
  ToggleGroup* g = group_.get();
  return g && g->isActiveAndEnabled() && isActiveAndEnabled() ? g : nullptr;
}

void Toggle::Set(bool on, bool notify) {
  if (on == on_) {
    return;
  }
  ToggleGroup* g = LiveGroup();
  if (!on && g && !g->allowSwitchOff && !g->AnyOtherOn(*this)) {
    return;  // the group keeps one toggle on
  }
  on_ = on;
  if (on && g) {
    g->NotifyToggleOn(*this, notify);
  }
  if (notify) {
    onValueChanged.Invoke(on_);
  }
}

void Toggle::group(ToggleGroup* newGroup) {
  if (ToggleGroup* old = group_.get()) {
    old->Unregister(*this);
  }
  group_ = newGroup;
  if (!newGroup) {
    return;
  }
  newGroup->Register(*this);
  if (on_ && LiveGroup()) {
    newGroup->NotifyToggleOn(*this, true);
  }
}

bool Toggle::Click() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  isOn(!on_);
  return true;
}

}  // namespace engine
