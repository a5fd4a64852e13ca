#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// The board-view switch, on a rig's camera: between the view the match scene
// started with and a fixed overview down the board's diagonal from white's
// corner. The table under the board turns with the view so that it squares up
// with the overview.
class Camera : public engine::Behaviour {
 public:
  // The overview's pose: 45 degrees down along the diagonal from white's corner.
  static constexpr engine::Vector3 kOverviewPosition{-9.5f, 18.1f, -9.3f};
  static constexpr engine::Vector3 kOverviewEuler{45, 45, 0};
  static constexpr float kOverviewFieldOfView = 22;
  static constexpr engine::Vector3 kTableEuler{-90, 0, 0};
  static constexpr engine::Vector3 kTableOverviewEuler{-90, 45, 0};

  engine::Ref<engine::Camera> m_Camera;     // the camera on this object
  engine::Ref<engine::GameObject> m_Table;  // the table under the board
  engine::Vector3 m_Position{0};            // the starting pose, world space
  engine::Quaternion m_Rotation{1, 0, 0, 0};
  float m_Size = 0;               // the starting field of view
  bool m_IsCameraChanged = true;  // the next switch goes to the overview

  // Takes the camera and its starting pose. It must start after the match has
  // turned the rig for black's side, so that back means the player's own side.
  void Start() override;

  // Switches to the overview or back to the starting pose, whatever the player
  // has turned or zoomed since. Without a camera there is nothing to switch.
  // The rig above the camera turns too, to the overview's angles or back to
  // its own starting ones, so that the orbit keeps turning the view about its
  // own axes and a tilt never rolls it.
  void M_RotateBoard();

  // Makes the starting pose the rig's `rigRotation` with the camera at
  // `localPosition` below it, for a view framed anew.
  void RestartAt(const engine::Quaternion& rigRotation, const engine::Vector3& localPosition);

 private:
  engine::Quaternion startRigRotation_{1, 0, 0, 0};
};
