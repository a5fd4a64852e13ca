#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
}  // namespace engine

// The board rig's orbit and zoom: on a pivot above the board with the camera as
// its child. One finger turns the view about the board, with a momentum that
// dies away; two fingers pinch the camera's field of view.
class CameraTest : public engine::Behaviour {
 public:
  // The tilt the rig keeps to: flat enough to see the pieces' shapes, steep
  // enough to see every square.
  static constexpr float kMinTilt = 20;
  static constexpr float kMaxTilt = 70;
  // The zoom range, field of view in degrees.
  static constexpr float kMinFieldOfView = 14;
  static constexpr float kMaxFieldOfView = 41;
  // The most a finger counts as moving in one frame, pixels, so that a jumpy
  // touch cannot fling the view.
  static constexpr float kMaxDragStep = 15;

  engine::Ref<engine::Camera> mainCamera;  // found below the rig when it is created
  float xMovement = 0;                     // the last drag step added to the turn rates, degrees
  float yMovement = 0;
  float m_XLerpRate = 0.1f;  // share of each turn rate lost per frame
  float m_YLerpRate = 0.1f;
  float xRotation = 0;  // turn rates about the vertical and the horizontal axis, degrees per frame
  float yRotation = 0;
  engine::Vector3 clampAngles{0};  // the rig's Euler angles after clamping
  float xRotationSpeed = 0.01f;    // degrees per pixel of finger movement
  float yRotationSpeed = 0.01f;
  float m_ZoomModifireSpeed = 0.02f;  // degrees of field of view per pixel of pinch

  // Finds the rig's camera.
  void Awake() override;
  // Turns, then zooms.
  void Update() override;

  // One frame of orbit: a one-finger drag adds to the turn rates, the rates
  // decay, the tilt is brought back into range and the roll to 0, then the rig
  // turns by the rates.
  void M_CameraRotation();
  // One frame of zoom: two fingers closing widen the view, opening narrow it;
  // the field of view always ends within range.
  void M_CameraZoom();

 private:
  bool dragOnUi_ = false;  // the finger on the screen came down on the interface
};
