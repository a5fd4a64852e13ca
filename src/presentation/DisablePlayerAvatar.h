#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

// Shows a player's avatar for a moment, then fades it out.
class DisablePlayerAvatar : public engine::Behaviour {
 public:
  // How long the avatar stays fully visible once shown.
  static constexpr double kShownSeconds = 3.0;

  // The avatar's animation player; when unset, the one on this object.
  engine::Animator* animator = nullptr;
  // The avatar picture that fades; when unset, the image on this object.
  engine::Image* avatar = nullptr;
  // Length of the fade, seconds; zero or less hides the avatar at once.
  double fadeSeconds = 1.0;

  // Schedules the fade for kShownSeconds after the avatar is first shown.
  void Start() override;

  // Plays the animator's "FadeOut" state and carries it out on the picture:
  // its alpha goes from its present value to 0 over fadeSeconds of frame time.
  // A second call restarts the fade from wherever it stands.
  void FadeOut();

 private:
  engine::Routine Fade();
  engine::RoutineHandle fading_;
};
