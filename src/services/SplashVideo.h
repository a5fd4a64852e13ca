#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace engine {
class RawImage;
class VideoPlayer;
}  // namespace engine

// The intro clip of the first scene: it plays once and hands over to the
// loader scene when it ends, or at once when the player taps or presses
// Escape or Return.
class SplashVideo : public engine::Behaviour {
 public:
  // Build index of the scene that follows the splash.
  static constexpr int kNextScene = 1;
  // How long a clip that is not ready at once is waited for.
  static constexpr double kPrepareWait = 2;

  engine::RawImage* renderTex = nullptr;
  engine::VideoPlayer* player = nullptr;
  engine::RoutineHandle call;

  void Start() override;
  // A tap, Escape or Return goes on as the clip's end does.
  void Update() override;
  engine::Routine PlaySplash();
  void CheckOver(engine::VideoPlayer& vp);

 private:
  bool over_ = false;
};
