#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {

class Toggle;

// Makes its toggles exclusive: switching one on switches the others off. Only
// toggles that are active and enabled take part.
class ToggleGroup : public Behaviour {
 public:
  // When false, the last toggle that is on cannot be switched off.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // The taking-part toggles that are on, in the order they joined.
  std::vector<Toggle*> ActiveToggles() const;
  // Switches every toggle off, even when switching off is not allowed.
  void SetAllTogglesOff(bool notify = true);
  // Leaves exactly one toggle on when switching off is not allowed (the first
  // that is on, else the first to join), and never more than one in any case.
  void EnsureValidState();

  // Before the first frame the group settles what the scene set up.
  void Start() override { EnsureValidState(); }

 private:
  friend class Toggle;
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);
  bool AnyOtherOn(const Toggle& toggle) const;
  void NotifyToggleOn(Toggle& toggle, bool notify);
  // The toggles that take part now.
  std::vector<Toggle*> Members() const;

  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
