#pragma once

#include "engine/Object.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch, optionally one of a group in which at most one is on.
class Toggle : public Selectable {
 public:
  // Fires with the new value whenever the value changes, by code or by a press.
  Listeners<bool> onValueChanged;

  bool isOn() const { return on_; }
  // While the toggle and its group are active, switching on turns the group's
  // other toggles off, and the last one on stays on unless the group allows
  // switching off.
  void isOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  // Joining while on turns the group's other toggles off.
  void group(ToggleGroup* newGroup);

  // The player's press: selects the toggle and flips it, only while interactive.
  // Returns whether the press acted.
  bool Click();
  // A tap is a Click.
  bool OnPointerClick() override { return Click(); }

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  // The group, when both it and this toggle take part now.
  ToggleGroup* LiveGroup() const;

  bool on_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
