#pragma once

#include "engine/Behaviour.h"

namespace engine {
class AudioSource;
}

// The music player: the first one created plays through every scene load;
// copies in reloaded scenes remove themselves.
class gameMusic : public engine::Behaviour {
 public:
  static inline gameMusic* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;
  // The sound player on this object; null when the scene gave it none.
  engine::AudioSource* source() const;
};
