#pragma once

#include "engine/Behaviour.h"

// On a rig's camera: opens the match looking out over the place round the
// board, the horizon a little above the middle of the screen (the park's
// trees and sky), holds there a moment, then tilts down onto the board. It
// turns only the camera under its rig, so the orbit and the framing keep
// working while it runs, and a touch always lands where the view shows it.
// The board-view switch ends it at once.
class OpeningView : public engine::Behaviour {
 public:
  // Where the view looks at first: this far below the horizon.
  static constexpr float kOutlookPitch = 2;
  static constexpr double kHoldSeconds = 0.7;
  static constexpr double kTiltSeconds = 1.3;
  static constexpr double kSeconds = kHoldSeconds + kTiltSeconds;

  // Looks up as the match starts. It must start after the framing and the
  // board-view switch on the same camera, which take the pose it returns to.
  void Start() override;
  // Tilts down with the frame's time, until the board is in view again.
  void Update() override;

  // Looks up once more and comes down again: to show a new sky.
  void Play();
  bool Running() const { return elapsed_ < kSeconds; }

 private:
  void Pose();

  double elapsed_ = kSeconds;
};
