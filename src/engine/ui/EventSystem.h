#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"

namespace engine {

// Engine-wide UI state: the control the player pressed or picked last. Controls
// select themselves when pressed, so a shared handler can ask which one it was.
class EventSystem {
 public:
  // Null when nothing is selected or the selected object has been destroyed.
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* object) { selected_ = object; }

 private:
  Ref<GameObject> selected_;
};

}  // namespace engine
