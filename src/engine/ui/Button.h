#pragma once

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button. The backend presses it by Click, and so do tests.
class Button : public Selectable {
 public:
  Listeners<> onClick;

  // Selects the button and runs its listeners, only while it is interactive.
  // Returns whether the press acted.
  bool Click();
};

}  // namespace engine
