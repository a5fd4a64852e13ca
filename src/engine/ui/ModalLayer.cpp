#include "engine/ui/ModalLayer.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {

bool ModalLayer::Holds(const GameObject& object) const {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (t->gameObject() == &gameObject()) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
