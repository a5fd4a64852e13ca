#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class Image;
}  // namespace engine

// Shows a player's avatar for a moment, then fades it out and hides it.
class DisablePlayerAvatar : public engine::Behaviour {
 public:
  // How long the avatar stays fully visible once shown.
  static constexpr double kShownSeconds = 3.0;

  // The avatar's animation player; when unset, the one on this object. Either
  // may sit on another object that goes first: then there is nothing to fade.
  engine::Ref<engine::Animator> animator;
  // The avatar picture that fades; when unset, the image on this object.
  engine::Ref<engine::Image> avatar;
  // When set, the picture whose sprite the avatar shows, taken as it starts:
  // a large copy of a panel's small avatar.
  engine::Ref<engine::Image> source;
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
