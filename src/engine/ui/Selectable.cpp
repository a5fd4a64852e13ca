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
