#pragma once

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. The event system presses it on a tap; tests may call Click.
class Button : public Selectable {
 public:
  Listeners<> onClick;

  // Selects the button and runs its listeners, only while it is interactive.
  // Returns whether the press acted.
  bool Click();
  // A tap is a Click.
  bool OnPointerClick() override { return Click(); }
};

}  // namespace engine
