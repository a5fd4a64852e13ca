#pragma once

#include "engine/Behaviour.h"
#include "match/MatchContext.h"

namespace engine {
class AudioSource;
}

// The music player: the first one created plays through every scene load;
// copies in reloaded scenes remove themselves.
class gameMusic : public engine::Behaviour {
 public:
  static gameMusic*& instance() { return MatchContext::Current().music; }

  void Awake() override;
  void OnDestroy() override;
  // The sound player on this object; null when the scene gave it none.
  engine::AudioSource* source() const;
};
