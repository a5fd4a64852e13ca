#include "engine/ui/Selectable.h"

#include "engine/Engine.h"
#include "engine/ui/Widget.h"

namespace engine {

bool Selectable::IsInteractive() const {
  return interactable && isActiveAndEnabled();
}

void Selectable::Select() {
  engine().eventSystem().SetSelectedGameObject(&gameObject());
}

Widget* Selectable::widget() const {
  return gameObject().GetComponent<Widget>();
}

}  // namespace engine

namespace engine {

bool Selectable::OnPointerClick() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  return true;
}

}  // namespace engine
