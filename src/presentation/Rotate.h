#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

// A spinning ornament: turns about the vertical axis at a steady rate.
class Rotate : public engine::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 100;

  engine::Vector3 angle{0};  // the object's Euler angles
  // How often the object is turned to `angle`: every frame when 0. A slow
  // ornament turned a few times a second spares the frames in between from
  // drawing anything new; it is shown on the nearest whole step from where it
  // started, so that each turn repeats the last exactly.
  double stepSeconds = 0;

  // Takes the object's own pose as the start of the spin.
  void Start() override;
  // Turns by the frame time's share of the rate.
  void Update() override;

 private:
  double sinceStep_ = 0;
  float startYaw_ = 0;
};
