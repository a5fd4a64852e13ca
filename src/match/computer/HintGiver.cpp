#include "match/computer/HintGiver.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "match/computer/ComputerLevel.h"

void HintGiver::Start() {
  match_ = gameObject().GetComponent<GamePlayManager>();
  if (match_) {
    match_->commit.Subscribe([this](const CommittedMove&) { Forget(); });
    match_->commit.SubscribeTakeback([this] { Forget(); });
  }
}

bool HintGiver::MayHint() const {
  if (!match_ || ProjectManager::Mode() != GameType::Offline ||
      ProjectManager::CurrentGameState() != GameState::Play || match_->m_DontRayCast) {
    return false;
  }
  return ProjectManager::PassingTheDevice() || TurnManager::CurrentTurn() == PieceType::White;
}

void HintGiver::Update() {
  const bool may = MayHint();
  if (button && button->activeSelf() != may) {
    button->SetActive(may);
  }
  if (may && engine().input().GetKeyDown("h")) {
    Press();
  }
  if (!thinking_) {
    return;
  }
  const std::optional<rules::Move> move = engine().virtualTime() ? worker_.Wait() : worker_.Poll();
  if (!move && worker_.Busy()) {
    return;
  }
  thinking_ = false;
  hint_ = move;
  if (!hint_) {
    engine::Log::Error("the hint's search found no move");
    return;
  }
  Show();
}

void HintGiver::Press() {
  if (!MayHint()) {
    return;
  }
  presses_ = std::min(presses_ + 1, 2);
  if (hint_) {
    Show();
    return;
  }
  if (thinking_) {
    return;  // shown when the search is done, as far as the presses asked
  }
  const BoardConversion position = PositionOfMatch(*match_);
  if (!position) {
    engine::Log::Error("no hint: the board cannot be read: " + position.error);
    return;
  }
  // The top level's search, without its free choices.
  ComputerLevel best = LevelOf(kHighestLevel);
  best.margin = best.blunderPercent = best.blunderMargin = 0;
  worker_.Start(*position.position, best, 0);
  thinking_ = true;
}

void HintGiver::Show() {
  auto* highlights = BoardHighlights::instance();
  if (!highlights || !hint_) {
    return;
  }
  highlights->M_HideHighlights();
  highlights->M_HighlightCurrentPiece(rules::XOf(hint_->from), rules::YOf(hint_->from));
  if (presses_ >= 2) {
    MoveGrid target;
    target(rules::XOf(hint_->to), rules::YOf(hint_->to)) = true;
    highlights->HighlightAllowedMoves(target);
  }
}

void HintGiver::Forget() {
  worker_.Stop();
  thinking_ = false;
  hint_.reset();
  presses_ = 0;
}
