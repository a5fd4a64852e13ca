#include "frontend/gameMusic.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"

void gameMusic::Awake() {
  if (instance() && instance() != this) {
    engine().Destroy(gameObject());
    if (auto* copy = source()) {
      copy->Stop();  // never heard beside the one that plays on
    }
    return;
  }
  instance() = this;
  engine().DontDestroyOnLoad(gameObject());
}

void gameMusic::OnDestroy() {
  if (instance() == this) {
    instance() = nullptr;
  }
}

engine::AudioSource* gameMusic::source() const {
  return gameObject().GetComponent<engine::AudioSource>();
}
