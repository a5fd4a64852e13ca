#pragma once

#include "engine/Behaviour.h"

// Free look for a mouse: holding the right button turns the object by the mouse
// axes, with the pitch kept short of straight up or down; holding U lifts it
// high above the scene.
class LookCamera : public engine::Behaviour {
 public:
  static constexpr float kMaxPitch = 89.5f;
  static constexpr float kLiftHeight = 3500;

  float speedNormal = 10;       // kept for scene data; no step reads it
  float speedFast = 50;         // kept for scene data; no step reads it
  float mouseSensitivityX = 5;  // degrees per unit of the mouse axis
  float mouseSensitivityY = 5;
  float rotY = 0;  // the current pitch, degrees; positive looks up

  // Turns while the right button is held, then lifts while U is held.
  void Update() override;
};
