#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Widget;
}  // namespace engine

// On a rig's camera: tilts the rig more steeply on a window held upright, so
// the board fills its height rather than showing as a thin strip, and moves
// the camera along its line of sight to the nearest distance from the rig's
// pivot at which the whole board, with a king's height
// standing on every square, shows inside the screen and clear of the widgets
// in m_KeepClear (the players' panels). It frames the view when it starts and
// again whenever the window changes shape, so an upright phone sees all of the
// board as a wide screen does.
class BoardFraming : public engine::Behaviour {
 public:
  // What must show: the playing surface with its wooden or stone frame, and
  // the tallest piece's height above it.
  static constexpr float kBoardMargin = 0.45f;
  static constexpr float kPieceHeight = 1.35f;
  // Room left at the screen's edges, as a share of its smaller side.
  static constexpr float kEdgeShare = 0.02f;

  // The rig's tilt on a wide window, and on the narrowest upright one.
  static constexpr float kWideTilt = 55;
  static constexpr float kUprightTilt = 65;

  std::vector<engine::Ref<engine::Widget>> m_KeepClear;
  float m_MinDistance = 15;  // never nearer than this: a wide screen's view
  float m_MaxDistance = 80;

  // Frames the view. It must start before the board-view switch on the same
  // camera, which keeps the starting pose for its way back.
  void Start() override;
  // Frames again after the window changed shape, unless the board-view switch
  // shows its overview, which keeps its own pose.
  void Update() override;

  // The rig's tilt for a window of this width over height.
  static float TiltFor(float aspect);
  // The distance that frames the board for the rig's current pose.
  float FittingDistance() const;
  // Whether every point of the board shows on screen and clear of the panels
  // with the camera at `distance` behind the pivot.
  bool Frames(float distance) const;

 private:
  void Frame();

  engine::Vector2 framedFor_{0, 0};
};
