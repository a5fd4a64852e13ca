#include "match/computer/LevelPlayer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "match/GamePlayManager.h"
#include "match/MatchPosition.h"
#include "rules/ChessPiece.h"

LevelPlayer& LevelPlayer::Of(GamePlayManager& match) {
  LevelPlayer* player = match.gameObject().GetComponent<LevelPlayer>();
  if (!player) {
    player = &match.gameObject().AddComponent<LevelPlayer>();
  }
  player->match_ = &match;
  return *player;
}

bool LevelPlayer::Think(int level) {
  const BoardConversion position = PositionOfMatch(*match_);
  if (!position) {
    engine::Log::Error("the computer cannot read the board: " + position.error);
    return false;
  }
  level_ = LevelOf(level);
  worker_.Start(*position.position, level_, engine().random().Next());
  thinking_ = true;
  started_ = engine().time();
  if (match_->ThinkingText) {
    match_->ThinkingText->SetActive(true);
  }
  if (hook_ == 0) {
    hook_ = engine().AddFrameHook([this](std::int64_t now) { Collect(now / 1e6); });
  }
  return true;
}

void LevelPlayer::Collect(double now) {
  if (!thinking_) {
    return;
  }
  if (!match_->ComputerMayAct()) {
    Cancel();  // the match ended, or the turn passed, while it thought
    return;
  }
  const double elapsed = now - started_;
  std::optional<rules::Move> move;
  if (engine().virtualTime()) {
    if (elapsed < kLeastThinking) {
      return;
    }
    move = worker_.Wait();
  } else {
    if (level_.movetimeMillis > 0 && elapsed * 1000 >= level_.movetimeMillis) {
      worker_.Stop();  // its move comes on a later frame
    }
    if (elapsed < kLeastThinking) {
      return;
    }
    move = worker_.Poll();
    if (!move && worker_.Busy()) {
      return;
    }
  }
  thinking_ = false;
  match_->HideThinkingText();
  if (!move) {
    engine::Log::Error("the computer's search found no move");
    return;
  }
  Play(*move);
}

void LevelPlayer::Play(rules::Move move) {
  BoardModel& board = match_->board;
  const int fromX = rules::XOf(move.from);
  const int fromY = rules::YOf(move.from);
  const int toX = rules::XOf(move.to);
  const int toY = rules::YOf(move.to);
  ChessPiece* piece = board.m_Piece[fromX][fromY];
  if (!piece || piece->m_PieceType != PieceType::Black) {
    engine::Log::Error("the computer's move starts on a square without a black piece");
    return;
  }
  board.allowedMoves = match_->ComputerLegalSquares(*piece);
  if (!board.allowedMoves(toX, toY)) {
    engine::Log::Error("the computer's move is not legal on the match's board");
    board.m_SelectedPiece = nullptr;
    return;
  }
  match_->m_HoldX = toX;
  match_->m_HoldY = toY;
  if (move.Promotes()) {
    promotion_ = move.PromotionKind();
  }
  match_->MoveChessman(toX, toY, fromX, fromY);
  promotion_.reset();
}

void LevelPlayer::Cancel() {
  worker_.Stop();
  thinking_ = false;
  match_->HideThinkingText();
}

void LevelPlayer::OnDestroy() {
  worker_.Stop();
  if (hook_ != 0) {
    engine().RemoveFrameHook(hook_);
    hook_ = 0;
  }
}
