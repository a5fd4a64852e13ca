#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

class GamePlayManager;

// Pass and play: after each move the board view turns round to the side now
// to move, a moment after the move, so that both players see it land.
class PassAndPlayView : public engine::Behaviour {
 public:
  static constexpr double kTurnDelay = 0.8;

  void Start() override;

 private:
  void FaceSideToMove();

  GamePlayManager* match_ = nullptr;
  engine::Vector3 whiteView_[2];  // each camera rig's angles as the match set it up
};
