#include "engine/ui/Button.h"

namespace engine {

bool Button::Click() {
  if (!IsInteractive()) {
    return false;
  }
  Select();
  onClick.Invoke();
  return true;
}

}  // namespace engine
