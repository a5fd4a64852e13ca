#include "engine/backend/null/NullBackend.h"

#include "engine/Engine.h"

namespace engine {

bool NullBackend::PumpEvents(Engine& /*engine*/) {
  return !quit_;
}

void NullBackend::Render(Engine& engine) {
  ++frames_;
  for (PlatformRequest& r : engine.TakeRequests()) {
    if (r.kind == PlatformRequest::Kind::Quit) {
      quit_ = true;
    }
    served_.push_back(std::move(r));
  }
}

std::string NullBackend::Screenshot(const std::string& /*path*/) {
  return "screenshots need a window; this run is --headless";
}

}  // namespace engine
