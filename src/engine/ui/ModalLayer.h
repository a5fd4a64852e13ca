#pragma once

#include "engine/Component.h"
#include "engine/ui/Listeners.h"

namespace engine {

class GameObject;

// A layer that takes the player's input for itself while it is up (a dialog,
// a full-screen advert): presses, hover and keyboard navigation reach only the
// controls under its object, Escape (the back key) calls onCancel instead of
// going to the behaviours, and behaviours read no pointer, touch, key or text.
// It is up while the event system holds it (EventSystem::SetModal) and it is
// enabled on an active object.
class ModalLayer : public Component {
 public:
  Listeners<> onCancel;

  // Whether `object` is this layer's object or lies under it.
  bool Holds(const GameObject& object) const;
};

}  // namespace engine
