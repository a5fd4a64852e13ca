#include "engine/Component.h"

#include "engine/GameObject.h"

namespace engine {

Transform& Component::transform() const {
  return owner_->transform();
}

Engine& Component::engine() const {
  return owner_->engine();
}

void Component::enabled(bool on) {
  enabled_ = on;
  RefreshLive();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::RefreshLive() {
  const bool live = awake_ && isActiveAndEnabled() && !owner_->destroyPending();
  if (live == wasLive_) {
    return;
  }
  wasLive_ = live;
  if (live) {
    OnEnable();
  } else {
    OnDisable();
  }
}

}  // namespace engine
