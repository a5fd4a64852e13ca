#include "match/PassAndPlayView.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "match/GamePlayManager.h"
#include "match/TurnManager.h"

void PassAndPlayView::Start() {
  match_ = gameObject().GetComponent<GamePlayManager>();
  if (!match_) {
    return;
  }
  engine::GameObject* rigs[2] = {match_->m_CameraTavern, match_->m_CameraPark};
  for (int i = 0; i < 2; ++i) {
    if (rigs[i]) {
      whiteView_[i] = rigs[i]->transform().eulerAngles();
    }
  }
  match_->commit.Subscribe(
      [this](const CommittedMove&) { Invoke([this] { FaceSideToMove(); }, kTurnDelay); });
}

void PassAndPlayView::FaceSideToMove() {
  const bool black = TurnManager::CurrentTurn() == PieceType::Black;
  engine::GameObject* rigs[2] = {match_->m_CameraTavern, match_->m_CameraPark};
  for (int i = 0; i < 2; ++i) {
    if (rigs[i]) {
      engine::Vector3 angles = whiteView_[i];
      if (black) {
        angles.y += 180;  // the rig turns round the board's centre
      }
      rigs[i]->transform().eulerAngles(angles);
    }
  }
}
