#include "engine/backend/null/NullBackend.h"

namespace engine {

bool NullBackend::PumpEvents(Engine& /*engine*/) {
  return !quit_;
}

void NullBackend::Render(Engine& /*engine*/) {
  ++frames_;
}

}  // namespace engine
