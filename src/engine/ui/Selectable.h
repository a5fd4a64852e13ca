#pragma once

#include "engine/Component.h"

namespace engine {

class Widget;

// The part every control shares: whether the player may use it, and selection
// in the event system. A control takes its rect from the widget on its object.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Whether a press would act now: interactable, enabled, and its object active.
  bool IsInteractive() const;
  // Makes this control's object the event system's selected object.
  void Select();
  // The widget on the same object, which gives the control its rect; may be null.
  Widget* widget() const;
};

}  // namespace engine
